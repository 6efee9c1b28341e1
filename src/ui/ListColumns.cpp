/*
 * Reads column specs; for example, "Name,120;Signal,60" gives two columns. Columns parsed before a
 * bad entry stay in the vector.
 */
#include "ui/ListColumns.h"

#include <QStringList>

bool ParseListColumns(const QString& text, std::vector<ListColumn>& columns)
{
    columns.clear();
    for (const QString& entry : text.split(QLatin1Char(';'))) {
        const QStringList parts = entry.split(QLatin1Char(','));
        bool isNumber = false;
        const int width = parts.size() == 2 ? parts[1].toInt(&isNumber) : 0;
        // Each entry needs exactly two parts. Empty text gives one empty entry and fails.
        if (parts[0].isEmpty() || !isNumber || width < 0)
            return false;
        columns.push_back({parts[0], width});
    }
    return true;
}
