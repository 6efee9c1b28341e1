/*
 * Gives the compiled-in resources: pictures from ":/images/<id>.png", strings from the string
 * table decoded as UTF-8, and help files under ":/help/".
 */
#include "ui/Resources.h"

#include "StringTable.h"

#include <QFile>
#include <QRegularExpression>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this global helper.
static void InitCompiledResources() { Q_INIT_RESOURCE(rx40); }

namespace resources {

void Init() { InitCompiledResources(); }

QPixmap Bitmap(int id) { return QPixmap(QStringLiteral(":/images/%1.png").arg(id)); }

QIcon Icon(int id) { return QIcon(Bitmap(id)); }

QString Text(int id) { return QString::fromUtf8(LoadString(id)); }

QString Format(int id, const QStringList& arguments)
{
    static const QRegularExpression placeholder(QStringLiteral("%[sd]"));
    QString text = Text(id);
    qsizetype at = 0;
    for (const QString& argument : arguments) {
        const QRegularExpressionMatch match = placeholder.match(text, at);
        if (!match.hasMatch())
            break;
        text.replace(match.capturedStart(), match.capturedLength(), argument);
        // The search resumes after the inserted argument, so a "%s" inside an argument stays as it
        // is. Arguments beyond the last placeholder are ignored.
        at = match.capturedStart() + argument.size();
    }
    return text;
}

QByteArray HelpFile(const QString& name)
{
    QFile file(QStringLiteral(":/help/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace resources
