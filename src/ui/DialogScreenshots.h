// Pictures of the Settings dialogs for `RX40 --screenshots`: each dialog as
// it opens for the adapter, written as PNG files into a folder.
#pragma once
#include <QString>

class CNIC;
class QWidget;

// Writes advanced-settings.png, adhoc-setting.png, advanced-security.png,
// save-changes.png and validate-splash.png, printing each file's name; false
// when one could not be written.
bool WriteDialogScreenshots(const CNIC& adapter, QWidget& mainWindow, const QString& folder);
