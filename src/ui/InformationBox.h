// The window's message boxes: a string-table text under the window title
// (string 11) with the information icon.
#pragma once
#include <QMessageBox>
#include <QString>

class QWidget;

// Shows the text with an OK button and waits for it.
void ShowInformation(QWidget* parent, const QString& text);
// Asks the text as a yes/no question; true for Yes.
bool AskYesNo(QWidget* parent, const QString& text);
