// The Advanced Settings dialog: its values from a profile or the defaults,
// the wireless-mode boxes the adapter allows, ad hoc, Use Default, OK's
// refusal without a mode, Cancel, and the keyboard.
#include "DialogAdapter.h"
#include "MessageBoxAnswer.h"
#include "UiTest.h"

#include "ui/CAdvancedSetting.h"
#include "ui/Resources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using uitest::DialogAdapter;
using uitest::Mx10Profile;

namespace {

// These are the mode bits that the profile's NetworkTypesDesired and the dialog's CheckedModes
// use; ModesBGA is b, g and a without the two turbo modes.
constexpr std::uint32_t Mode11b = 0x02;
constexpr std::uint32_t Mode11g = 0x04;
constexpr std::uint32_t Mode11a = 0x08;
constexpr std::uint32_t Mode11aTurbo = 0x10;
constexpr std::uint32_t Mode11gTurbo = 0x40;
constexpr std::uint32_t AllModes = Mode11b | Mode11g | Mode11a | Mode11aTurbo | Mode11gTurbo;
constexpr std::uint32_t ModesBGA = Mode11b | Mode11g | Mode11a;

// The box ids and their mode codes, as the template gives them.
constexpr std::pair<int, std::uint32_t> Boxes[] = {
    {1058, Mode11b}, {1057, Mode11g}, {1090, Mode11a}, {1091, Mode11aTurbo}, {1093, Mode11gTurbo}};

// Takes a QCheckBox member function such as isChecked and ORs together the mode bits of each box
// for which it returns true. With only boxes 1057 and 1090 checked, the result is 0x04 | 0x08 =
// 0x0C.
std::uint32_t ModesWhere(CAdvancedSetting& dialog, bool (QCheckBox::*state)() const)
{
    std::uint32_t modes = 0;
    for (const auto& [id, mode] : Boxes)
        if ((dialog.ModeBox(id).*state)())
            modes |= mode;
    return modes;
}
std::uint32_t CheckedBoxes(CAdvancedSetting& dialog) { return ModesWhere(dialog, &QCheckBox::isChecked); }
std::uint32_t EnabledBoxes(CAdvancedSetting& dialog) { return ModesWhere(dialog, &QCheckBox::isEnabled); }

} // namespace

class AdvancedSettingTest : public QObject {
    Q_OBJECT

private slots:
    // Each row checks both directions: the profile value selects an item, and OK stores that
    // item's data back. A value the list does not offer, such as 75, shows 100% and comes back as
    // 100.
    void valuesComeFromTheProfileAndGoBackOnOk_data()
    {
        QTest::addColumn<int>("txPower");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("storedBack");
        QTest::newRow("12 percent") << 12 << "12.5%" << 12;
        QTest::newRow("lowest") << 6 << "Lowest" << 6;
        QTest::newRow("half") << 50 << "50%" << 50;
        QTest::newRow("quarter") << 25 << "25%" << 25;
        QTest::newRow("full") << 100 << "100%" << 100;
        QTest::newRow("75 is not offered") << 75 << "100%" << 100;
    }
    void valuesComeFromTheProfileAndGoBackOnOk()
    {
        QFETCH(int, txPower);
        QFETCH(QString, shown);
        QFETCH(int, storedBack);
        DialogAdapter f(ModesBGA, 0x10, "US");
        CNICProfile profile = Mx10Profile();
        profile.TXPower = static_cast<std::uint8_t>(txPower);
        // PowerMode 1 and Preamble 0 must show as Maximum and Long, and each threshold appears
        // both on its slider and in its value label.
        profile.PowerMode = 1;
        profile.Preamble = 0;
        profile.FragmentThreshold = 1000;
        profile.RTSThreshold = 500;
        CAdvancedSetting dialog(f.adapter);
        dialog.LoadProfile(profile);
        dialog.show();
        QCOMPARE(dialog.TxPowerList().currentText(), shown);
        QCOMPARE(dialog.PowerSavingList().currentText(), QStringLiteral("Maximum"));
        QCOMPARE(dialog.PreambleList().currentText(), QStringLiteral("Long"));
        QCOMPARE(dialog.FragmentSlider().value(), 1000);
        QCOMPARE(dialog.RtsSlider().value(), 500);
        QCOMPARE(dialog.FragmentValue().text(), QStringLiteral("1000"));
        QCOMPARE(dialog.RtsValue().text(), QStringLiteral("500"));
        dialog.OkButton().click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The accepted value comes from the item's data, so the 12.5% item gives back 12.
        QCOMPARE(int(dialog.TxPower()), storedBack);
        QCOMPARE(int(dialog.PowerSaving()), 1);
        QCOMPARE(int(dialog.Preamble()), 0);
        QCOMPARE(dialog.FragmentThreshold(), 1000);
        QCOMPARE(dialog.RtsThreshold(), 500);
    }

    void listsAndSlidersAreSetUpAsTheTemplateSays()
    {
        DialogAdapter f(ModesBGA, 0x10, "US");
        CAdvancedSetting dialog(f.adapter);
        dialog.show();
        // Joins each item's text with its data as "text=data", so one comparison covers labels,
        // values and order.
        const auto texts = [](const QComboBox& list) {
            QStringList all;
            for (int i = 0; i < list.count(); ++i)
                all << QStringLiteral("%1=%2").arg(list.itemText(i)).arg(list.itemData(i).toInt());
            return all;
        };
        QCOMPARE(texts(dialog.PowerSavingList()), (QStringList{"Off=0", "Maximum=1", "Normal=2"}));
        QCOMPARE(texts(dialog.PreambleList()), (QStringList{"Long=0", "Auto=1"}));
        QCOMPARE(texts(dialog.TxPowerList()), (QStringList{"100%=100", "50%=50", "25%=25", "12.5%=12", "Lowest=6"}));
        const QSlider& fragment = dialog.FragmentSlider();
        const QSlider& rts = dialog.RtsSlider();
        // The fragment slider starts at 256 while the RTS slider starts at 0. Both end at 2346,
        // with ticks every 100 and page steps of 50.
        QCOMPARE((QList<int>{fragment.minimum(), fragment.maximum(), fragment.tickInterval(), fragment.pageStep()}),
                 (QList<int>{256, 2346, 100, 50}));
        QCOMPARE((QList<int>{rts.minimum(), rts.maximum(), rts.tickInterval(), rts.pageStep()}),
                 (QList<int>{0, 2346, 100, 50}));
        // Both value labels must draw their text in pure blue.
        for (QLabel* value : {&dialog.FragmentValue(), &dialog.RtsValue()})
            QCOMPARE(value->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        // Moving a slider must update its label immediately, including 0 for RTS.
        dialog.FragmentSlider().setValue(700);
        dialog.RtsSlider().setValue(0);
        QCOMPARE(dialog.FragmentValue().text(), QStringLiteral("700"));
        QCOMPARE(dialog.RtsValue().text(), QStringLiteral("0"));
    }

    // supported is the adapter's mode set and modeSet is the profile's. An empty modeSet checks
    // every supported mode, only supported boxes are enabled, and ad hoc disables every box while
    // still showing the profile's modes.
    void modeBoxesFollowTheAdapterAndTheProfile_data()
    {
        QTest::addColumn<uint>("supported");
        QTest::addColumn<uint>("modeSet");
        QTest::addColumn<bool>("adHoc");
        QTest::addColumn<uint>("checked");
        QTest::addColumn<uint>("enabled");
        QTest::newRow("empty set checks every supported mode") << uint(ModesBGA) << 0u << false << uint(ModesBGA) << uint(ModesBGA);
        QTest::newRow("all supported, g alone") << uint(AllModes) << uint(Mode11g) << false << uint(Mode11g) << uint(AllModes);
        // With b|g supported and a|g requested, a stays unchecked because the adapter lacks it, so
        // only g is checked and only b and g are enabled.
        QTest::newRow("unsupported mode stays unchecked") << uint(Mode11b | Mode11g) << uint(Mode11a | Mode11g) << false
                                                          << uint(Mode11g) << uint(Mode11b | Mode11g);
        QTest::newRow("ad hoc shows the modes locked") << uint(ModesBGA) << uint(Mode11b | Mode11g) << true
                                                       << uint(Mode11b | Mode11g) << 0u;
    }
    void modeBoxesFollowTheAdapterAndTheProfile()
    {
        QFETCH(uint, supported);
        QFETCH(uint, modeSet);
        QFETCH(bool, adHoc);
        QFETCH(uint, checked);
        QFETCH(uint, enabled);
        DialogAdapter f(supported, 0x10, "US");
        CNICProfile profile = Mx10Profile();
        profile.NetworkTypesDesired = static_cast<std::int32_t>(modeSet);
        CAdvancedSetting dialog(f.adapter);
        dialog.SetAdHoc(adHoc);
        dialog.LoadProfile(profile);
        dialog.show();
        QCOMPARE(CheckedBoxes(dialog), checked);
        QCOMPARE(EnabledBoxes(dialog), enabled);
        // CheckedModes must agree with the boxes' checked state straight after loading, before any
        // OK.
        QCOMPARE(dialog.CheckedModes(), checked);
    }

    // In ad hoc the power-saving list is disabled and shows Off even though the profile asks for
    // 1, and Use Default must not lift either lock.
    void adHocKeepsPowerSavingOffAndModesLockedThroughUseDefault()
    {
        DialogAdapter f(ModesBGA, 0x10, "US");
        CNICProfile profile = Mx10Profile();
        profile.PowerMode = 1;
        profile.NetworkTypesDesired = Mode11b;
        CAdvancedSetting dialog(f.adapter);
        dialog.SetAdHoc(true);
        dialog.LoadProfile(profile);
        dialog.show();
        const auto verifyLocked = [&dialog] {
            QVERIFY(!dialog.PowerSavingList().isEnabled());
            QCOMPARE(dialog.PowerSavingList().currentText(), QStringLiteral("Off"));
            QCOMPARE(EnabledBoxes(dialog), 0u);
        };
        verifyLocked();
        dialog.UseDefaultButton().click();
        verifyLocked();
        // Use Default still rechecks every supported mode, here ModesBGA, although the boxes stay
        // disabled.
        QCOMPARE(CheckedBoxes(dialog), ModesBGA);
        dialog.OkButton().click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // OK stores Off (0), not the profile's 1.
        QCOMPARE(int(dialog.PowerSaving()), 0);
        QCOMPARE(dialog.CheckedModes(), ModesBGA);
    }

    // Both ways in must land on the same defaults: loading a profile and then pressing Use
    // Default, or calling UseDefaults before the dialog is shown.
    void useDefaultAndDefaultStartGiveTheDefaults_data()
    {
        QTest::addColumn<bool>("fromDefaults");
        QTest::newRow("Use Default button") << false;
        QTest::newRow("opened with defaults") << true;
    }
    void useDefaultAndDefaultStartGiveTheDefaults()
    {
        QFETCH(bool, fromDefaults);
        DialogAdapter f(AllModes, 0x10, "US");
        CNICProfile profile = Mx10Profile();
        profile.PowerMode = 0;
        profile.Preamble = 0;
        // Every profile value differs from its default, so the checks can tell which side supplied
        // it.
        profile.TXPower = 25;
        profile.FragmentThreshold = 300;
        profile.RTSThreshold = 10;
        profile.NetworkTypesDesired = Mode11a;
        CAdvancedSetting dialog(f.adapter);
        if (fromDefaults)
            dialog.UseDefaults();
        else
            dialog.LoadProfile(profile);
        dialog.show();
        if (!fromDefaults)
            dialog.UseDefaultButton().click();
        // The defaults are Normal (2), Auto (1), 100%, 2346 for both thresholds, and every mode
        // the adapter supports, here AllModes.
        QCOMPARE(dialog.PowerSavingList().currentText(), QStringLiteral("Normal"));
        QCOMPARE(dialog.PreambleList().currentText(), QStringLiteral("Auto"));
        QCOMPARE(dialog.TxPowerList().currentText(), QStringLiteral("100%"));
        QCOMPARE(dialog.FragmentValue().text(), QStringLiteral("2346"));
        QCOMPARE(dialog.RtsValue().text(), QStringLiteral("2346"));
        QCOMPARE(CheckedBoxes(dialog), AllModes);
        dialog.OkButton().click();
        QCOMPARE((QList<int>{dialog.PowerSaving(), dialog.Preamble(), dialog.TxPower(), dialog.FragmentThreshold(),
                             dialog.RtsThreshold()}),
                 (QList<int>{2, 1, 100, 2346, 2346}));
        QCOMPARE(dialog.CheckedModes(), AllModes);
    }

    void okWithoutAModeSaysSoAndStaysOpen()
    {
        DialogAdapter f(ModesBGA, 0x10, "US");
        CAdvancedSetting dialog(f.adapter);
        dialog.LoadProfile(Mx10Profile());
        dialog.show();
        // Unchecking all five boxes leaves no mode chosen.
        for (const auto& [id, mode] : Boxes)
            dialog.ModeBox(id).setChecked(false);
        {
            uitest::MessageBoxAnswer answer;
            dialog.OkButton().click();
            QCOMPARE(answer.Boxes().size(), 1);
            QCOMPARE(answer.Boxes()[0].text, QStringLiteral("Please choose at least 1 Radio Band!"));
            QCOMPARE(answer.Boxes()[0].caption, resources::Text(11));
            QCOMPARE(answer.Boxes()[0].icon, QMessageBox::Information);
        }
        // After the refusal the dialog is still visible, and its result stays Rejected.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.CheckedModes(), ModesBGA); // the refused choice is not taken
        // Box 1090 carries Mode11a. Checking it alone is enough for OK to accept, and CheckedModes
        // then holds just Mode11a.
        dialog.ModeBox(1090).setChecked(true);
        dialog.OkButton().click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.CheckedModes(), Mode11a);
    }

    // Use Default and a slider move both happen before Cancel, and the getters must still return
    // the loaded 1, 50, 900 and Mode11g.
    void cancelLeavesTheResultsAsLoaded()
    {
        DialogAdapter f(ModesBGA, 0x10, "US");
        CNICProfile profile = Mx10Profile();
        profile.PowerMode = 1;
        profile.TXPower = 50;
        profile.FragmentThreshold = 900;
        profile.NetworkTypesDesired = Mode11g;
        const CNICProfile original = profile;
        CAdvancedSetting dialog(f.adapter);
        dialog.LoadProfile(profile);
        dialog.show();
        dialog.UseDefaultButton().click();
        dialog.FragmentSlider().setValue(400);
        dialog.CancelButton().click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE((QList<int>{dialog.PowerSaving(), dialog.TxPower(), dialog.FragmentThreshold()}), (QList<int>{1, 50, 900}));
        QCOMPARE(dialog.CheckedModes(), Mode11g);
        QVERIFY(profile == original);
    }

    void mnemonicsReachTheirControlsAndTabGoesTopToBottom()
    {
        DialogAdapter f(AllModes, 0x10, "US");
        CAdvancedSetting dialog(f.adapter);
        dialog.LoadProfile(Mx10Profile());
        QVERIFY(uitest::ShowActive(dialog));
        // Each Alt key must move focus straight to its control, and the sliders take focus too.
        const std::pair<Qt::Key, QWidget*> focusing[] = {
            {Qt::Key_S, &dialog.PowerSavingList()}, {Qt::Key_P, &dialog.PreambleList()},
            {Qt::Key_T, &dialog.TxPowerList()},     {Qt::Key_F, &dialog.FragmentSlider()},
            {Qt::Key_R, &dialog.RtsSlider()},
        };
        for (const auto& [key, control] : focusing) {
            QTest::keyClick(&dialog, key, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), control);
        }
        // The slider is moved off its default so that Alt+D has a visible effect; QTRY_COMPARE
        // keeps polling until the value is back at 2346.
        dialog.FragmentSlider().setValue(500);
        QTest::keyClick(&dialog, Qt::Key_D, Qt::AltModifier); // a mnemonic clicks with a short animation
        QTRY_COMPARE(dialog.FragmentSlider().value(), 2346);

        // The expected Tab order is the three lists, the five mode boxes in table order, the two
        // sliders and then the three buttons. A control out of place breaks the chain at that
        // point.
        const QList<QWidget*> order{&dialog.PowerSavingList(), &dialog.PreambleList(), &dialog.TxPowerList(),
                                    &dialog.ModeBox(1058),      &dialog.ModeBox(1057),    &dialog.ModeBox(1090),
                                    &dialog.ModeBox(1091),      &dialog.ModeBox(1093),    &dialog.FragmentSlider(),
                                    &dialog.RtsSlider(),        &dialog.UseDefaultButton(), &dialog.OkButton(),
                                    &dialog.CancelButton()};
        // Focus is set on the first control explicitly, so the walk does not depend on where Alt+D
        // left it.
        order.front()->setFocus();
        for (QWidget* expected : order) {
            QCOMPARE(QApplication::focusWidget(), expected);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Alt+L must close the dialog with a Rejected result, and QTRY_VERIFY waits until it is
        // hidden.
        QTest::keyClick(&dialog, Qt::Key_L, Qt::AltModifier);
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

RX40_UI_TEST(AdvancedSettingTest)
#include "AdvancedSettingTest.moc"
