// The question asked when the host's wireless service has taken the adapter
// (template 171): take it back (Yes) or leave it there (No). Either answer
// stores "Don't show this message again" as the adapter key's "StopShow".
#pragma once
#include <QDialog>

class CNIC;
class QCheckBox;
class QPushButton;

class CPopupZero : public QDialog {
public:
    static constexpr int IDD = 171;
    static constexpr int IDC_YES = 1082;
    static constexpr int IDC_NO = 1083;
    static constexpr int IDC_DONT_SHOW = 1084;
    static constexpr std::uint32_t ApplyDelayMs = 2000;
    static constexpr const char* StopShowValue = "StopShow";

    explicit CPopupZero(CNIC& adapter, QWidget* parent = nullptr);

    // IDC_YES or IDC_NO.
    int Ask();

    QPushButton& YesButton() { return *yes_; }
    QPushButton& NoButton() { return *no_; }
    QCheckBox& DontShow() { return *dontShow_; }

    static std::uint32_t StopShow(const CNIC& adapter);

protected:
    void reject() override;

private:
    void OnYes();
    void OnNo();
    void StoreDontShow();

    CNIC& adapter_;
    QPushButton* yes_;
    QPushButton* no_;
    QCheckBox* dontShow_;
};
