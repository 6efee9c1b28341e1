// The save-changes prompt (template 155), asked when the window closes with
// unsaved changes: exec() gives IDC_SAVE or IDC_DISCARD.
#pragma once
#include <QDialog>

class QPushButton;

class CDlgValidate : public QDialog {
public:
    static constexpr int IDD = 155;
    static constexpr int IDC_SAVE = 1;
    static constexpr int IDC_DISCARD = 2;
    // The program's settings title: this prompt's caption, and the Settings
    // page's delete question's.
    static constexpr const char* SettingsTitle = "TRELVO Settings";

    explicit CDlgValidate(QWidget* parent = nullptr);

    QPushButton& SaveButton() { return *save_; }
    QPushButton& DiscardButton() { return *discard_; }

protected:
    void reject() override;

private:
    QPushButton* save_;
    QPushButton* discard_;
};
