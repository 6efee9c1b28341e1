/*
 * Edits a WPA-PSK passphrase, shown as asterisks and limited to 64 characters, and the encryption
 * type, TKIP or AES. LoadProfile keeps a copy of the profile and shows its stored encryption and
 * passphrase. On OK the copy's SetPskPassphrase decides whether the text is valid: a refused text
 * leaves the dialog open with a message, and an accepted one fills the results read through
 * Passphrase() and Encryption().
 */
#include "ui/CDlgAdvSecurity.h"

#include "ui/DialogUnits.h"
#include "ui/InformationBox.h"
#include "ui/PasswordEcho.h"
#include "ui/DialogButtons.h"
#include "ui/Resources.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Resource text ids for the two encryption names and the two refusal messages.
constexpr int TextTkip = 32;
constexpr int TextAes = 33;
constexpr int TextPassphraseLength = 31;
constexpr int TextPassphraseNotHex = 34;

} // namespace

CDlgAdvSecurity::CDlgAdvSecurity(QWidget* parent)
    : QDialog(parent),
      passphraseEdit_(new QLineEdit),
      encryptionList_(new QComboBox),
      ok_(new QPushButton(QStringLiteral("OK"))),
      cancel_(new QPushButton(QStringLiteral("Cancel")))
{
    setWindowTitle(QStringLiteral("Advanced Security"));
    // With this limit the longest text is exactly 64 characters, which is the length ShowRefusal
    // tests for.
    passphraseEdit_->setMaxLength(PassphraseLimit);
    EchoAsterisks(*passphraseEdit_);
    passphraseEdit_->setMinimumWidth(dialogunits::ToPixelsX(150));
    encryptionList_->addItem(resources::Text(TextTkip), EncryptionTkip);
    encryptionList_->addItem(resources::Text(TextAes), EncryptionAes);
    // TKIP is selected until a profile is loaded.
    encryptionList_->setCurrentIndex(0);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("WPA-PSK &Passphrase:"), passphraseEdit_);
    fields->addRow(QStringLiteral("&Encryption:"), encryptionList_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(OkCancelButtons(*this, ok_, cancel_));
    setTabOrder(passphraseEdit_, encryptionList_);
    setTabOrder(encryptionList_, ok_);
    setTabOrder(ok_, cancel_);
}

void CDlgAdvSecurity::LoadProfile(const CNICProfile& profile)
{
    profile_ = profile;
    encryption_ = static_cast<std::uint32_t>(profile_.GetWpaEncryptionStatus());
    // Resetting to TKIP first means an unknown stored code shows TKIP, while encryption_ keeps the
    // stored code until OK.
    encryptionList_->setCurrentIndex(0);
    const int stored = encryptionList_->findData(encryption_);
    if (stored >= 0)
        encryptionList_->setCurrentIndex(stored);
    std::string passphrase;
    profile_.GetPskPassphrase(passphrase);
    passphraseEdit_->setText(QString::fromStdString(passphrase));
}

// Takes the choices only when the copy accepts the passphrase; otherwise says
// why and lets the user correct it.
void CDlgAdvSecurity::accept()
{
    const QString text = passphraseEdit_->text();
    // Validated on the dialog's copy, so the caller's profile is not changed by this call.
    if (!profile_.SetPskPassphrase(text.toStdString())) {
        ShowRefusal(text);
        return;
    }
    // The list carries the codes 4 and 6 as item data.
    encryption_ = encryptionList_->currentData().toUInt();
    passphrase_ = text;
    QDialog::accept();
}

void CDlgAdvSecurity::ShowRefusal(const QString& text)
{
    // A refused text of exactly 64 characters gets the not-hex message; any other length, for
    // example 10 characters, gets the length message.
    ShowInformation(this, resources::Text(text.size() == PassphraseLimit ? TextPassphraseNotHex : TextPassphraseLength));
    passphraseEdit_->setFocus();
    // Selecting the whole text lets the user type a replacement over it directly.
    passphraseEdit_->selectAll();
}
