#include "ui/PasswordEcho.h"

#include <QLineEdit>

void EchoAsterisks(QLineEdit& edit)
{
    edit.setEchoMode(QLineEdit::Password);
    // The style's own echo character is a dot; the field asks for '*' (42).
    edit.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}
