/*
 * Shows information-icon message boxes that block until closed, titled with string 11.
 */
#include "ui/InformationBox.h"

#include "ui/Resources.h"

namespace {

constexpr int WindowTitle = 11;

QMessageBox::StandardButton Run(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::Information, resources::Text(WindowTitle), text, buttons, parent);
    // exec returns the button that closed the box; AskYesNo treats any result other than Yes as
    // No.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void ShowInformation(QWidget* parent, const QString& text) { Run(parent, text, QMessageBox::Ok); }

bool AskYesNo(QWidget* parent, const QString& text)
{
    return Run(parent, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
