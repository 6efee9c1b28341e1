// The Advanced Security dialog (template 174): the WPA-PSK passphrase and its
// encryption (TKIP or AES). OK validates the passphrase on the dialog's copy
// of the profile; a refused one keeps the dialog open.
#pragma once
#include "profiles/CNICProfile.h"

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLineEdit;
class QPushButton;

class CDlgAdvSecurity : public QDialog {
public:
    static constexpr int IDD = 174;
    static constexpr int IDC_PASSPHRASE = 1085;
    static constexpr int IDC_ENCRYPTION = 1086;
    static constexpr int PassphraseLimit = 64;
    static constexpr std::uint32_t EncryptionTkip = 4;
    static constexpr std::uint32_t EncryptionAes = 6;

    explicit CDlgAdvSecurity(QWidget* parent = nullptr);

    void LoadProfile(const CNICProfile& profile);

    // Results, valid after OK.
    QString Passphrase() const { return passphrase_; }
    std::uint32_t Encryption() const { return encryption_; }

    QLineEdit& PassphraseEdit() { return *passphraseEdit_; }
    QComboBox& EncryptionList() { return *encryptionList_; }
    QPushButton& OkButton() { return *ok_; }
    QPushButton& CancelButton() { return *cancel_; }

protected:
    void accept() override;

private:
    void ShowRefusal(const QString& text);

    CNICProfile profile_;
    QString passphrase_;
    std::uint32_t encryption_ = EncryptionTkip;

    QLineEdit* passphraseEdit_;
    QComboBox* encryptionList_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
