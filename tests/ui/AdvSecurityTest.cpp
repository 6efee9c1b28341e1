// The Advanced Security dialog: the passphrase's refusals and acceptance,
// the encryption list, the masked field, Cancel, and the keyboard.
#include "DialogAdapter.h"
#include "MessageBoxAnswer.h"
#include "UiTest.h"

#include "ui/CDlgAdvSecurity.h"
#include "ui/Resources.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

using uitest::Mx10Profile;

namespace {

// Sixty-four characters, all hex digits in both cases; 64 is the one length at which the
// passphrase must be hex.
const QString Hex64 = QStringLiteral("0123456789abcdefABCDEF0123456789abcdef0123456789ABCDEF0123456789");

CNICProfile PskProfile(const std::string& passphrase, std::int32_t encryption)
{
    CNICProfile profile = Mx10Profile();
    profile.IsWPAEnabled = 1;
    profile.SetWpaType(CNICProfileWPA::kWpaTypePsk);
    profile.SetWpaEncryptionStatus(encryption);
    profile.SetPskPassphrase(passphrase);
    return profile;
}

} // namespace

class AdvSecurityTest : public QObject {
    Q_OBJECT

private slots:
    // Lengths 8 to 63 pass freely and 64 passes only as hex. Anything shorter than 8, including
    // empty, gets the length message.
    void passphraseIsCheckedOnOk_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        const QString length = QStringLiteral("Invalid Passphrase! The WPA-PSK Passphrase must be between 8 and 64 characters.");
        const QString hex = QStringLiteral("Please input WPA-PSK key in HEX format when its length is 64!");
        QTest::newRow("7 characters") << QStringLiteral("seven77") << length;
        QTest::newRow("empty") << QString() << length;
        // Replacing the last character with g keeps the length at 64 but breaks the hex rule, so
        // the hex message appears instead of the length message.
        QTest::newRow("64 with a non-hex digit") << QString(Hex64).replace(63, 1, u'g') << hex;
        QTest::newRow("64 hex digits") << Hex64 << QString();
        QTest::newRow("8 characters") << QStringLiteral("eight888") << QString();
        QTest::newRow("63 characters") << QString(63, u'x') << QString();
    }
    void passphraseIsCheckedOnOk()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        CDlgAdvSecurity dialog;
        dialog.LoadProfile(Mx10Profile());
        QVERIFY(uitest::ShowActive(dialog));
        dialog.PassphraseEdit().setText(typed);
        // Focus is moved to OK first, so the later focus check proves that the refusal itself puts
        // focus back on the passphrase field.
        dialog.OkButton().setFocus();
        uitest::MessageBoxAnswer answer;
        dialog.OkButton().click();
        // An empty refusal marks a row that must be accepted: no box, an Accepted result, and
        // Passphrase() returning exactly what was typed.
        if (refusal.isEmpty()) {
            QVERIFY(answer.Boxes().isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.Passphrase(), typed);
            return;
        }
        // A refusal raises exactly one information box with that text and the caption from
        // resource text 11. The dialog stays open and Rejected, and no passphrase is taken.
        QCOMPARE(answer.Texts(), QStringList{refusal});
        QCOMPARE(answer.Boxes()[0].caption, resources::Text(11));
        QCOMPARE(answer.Boxes()[0].icon, QMessageBox::Information);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.Passphrase(), QString());
        QCOMPARE(dialog.focusWidget(), &dialog.PassphraseEdit());
    }

    // Item data 4 is TKIP and 6 is AES; a stored value that matches neither, such as 5, selects
    // the first item.
    void encryptionStartsFromTheProfile_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("TKIP") << 4 << "TKIP";
        QTest::newRow("AES") << 6 << "AES";
        QTest::newRow("key absent shows the first") << 5 << "TKIP";
    }
    void encryptionStartsFromTheProfile()
    {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        CDlgAdvSecurity dialog;
        dialog.LoadProfile(PskProfile("correct horse", stored));
        QCOMPARE(dialog.EncryptionList().count(), 2);
        QCOMPARE(dialog.EncryptionList().itemData(0).toInt(), 4);
        QCOMPARE(dialog.EncryptionList().itemData(1).toInt(), 6);
        QCOMPARE(dialog.EncryptionList().currentText(), shown);
        // Before OK, Encryption() still reports the stored value, 5 included. Only OK replaces it
        // with the shown item's data, so the 5 row ends with 4.
        QCOMPARE(int(dialog.Encryption()), stored);
        dialog.show();
        dialog.OkButton().click();
        QCOMPARE(int(dialog.Encryption()), shown == QStringLiteral("AES") ? 6 : 4);
        QCOMPARE(dialog.Passphrase(), QStringLiteral("correct horse"));
    }

    void passphraseShowsOnlyAsterisksAndIsLimited()
    {
        CDlgAdvSecurity dialog;
        dialog.LoadProfile(PskProfile("correct horse", 4));
        const QLineEdit& edit = dialog.PassphraseEdit();
        QCOMPARE(edit.text(), QStringLiteral("correct horse"));
        QCOMPARE(edit.echoMode(), QLineEdit::Password);
        // The style's password character must be an asterisk, so displayText is thirteen asterisks
        // for the thirteen characters of "correct horse".
        QCOMPARE(edit.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &edit), int('*'));
        // The 64-character limit matches the longest passphrase the OK check accepts.
        QCOMPARE(edit.maxLength(), 64);
        QCOMPARE(edit.displayText(), QString(13, u'*'));
    }

    void cancelTakesNothing()
    {
        CDlgAdvSecurity dialog;
        const CNICProfile profile = PskProfile("correct horse", 6);
        const CNICProfile original = profile;
        dialog.LoadProfile(profile);
        dialog.show();
        // Both edits happen after loading. Cancel must drop them, so Passphrase() stays empty and
        // Encryption() keeps the loaded 6.
        dialog.PassphraseEdit().setText(QStringLiteral("another passphrase"));
        dialog.EncryptionList().setCurrentIndex(0);
        dialog.CancelButton().click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.Passphrase(), QString());
        QCOMPARE(int(dialog.Encryption()), 6);
        QVERIFY(profile == original);
    }

    void mnemonicsReachTheFieldsAndTabGoesTopToBottom()
    {
        CDlgAdvSecurity dialog;
        dialog.LoadProfile(Mx10Profile());
        QVERIFY(uitest::ShowActive(dialog));
        QTest::keyClick(&dialog, Qt::Key_E, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), &dialog.EncryptionList());
        QTest::keyClick(&dialog, Qt::Key_P, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), &dialog.PassphraseEdit());
        // Alt+P last put focus in the passphrase field, so the walk begins there even though the
        // mnemonics were pressed E then P.
        for (QWidget* expected : QList<QWidget*>{&dialog.PassphraseEdit(), &dialog.EncryptionList(), &dialog.OkButton(),
                                                 &dialog.CancelButton()}) {
            QCOMPARE(QApplication::focusWidget(), expected);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    }
};

RX40_UI_TEST(AdvSecurityTest)
#include "AdvSecurityTest.moc"
