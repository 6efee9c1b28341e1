// The Ad Hoc Setting dialog: the bands the regulatory domain and the
// profile's modes allow, the channels the country allows, the fallback to
// "Automatic", OK and Cancel, and the keyboard.
#include "DialogAdapter.h"
#include "UiTest.h"

#include "ui/CAdHocSetting.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

using uitest::DialogAdapter;
using uitest::Mx10Profile;

namespace {

// These texts must match the band list's items exactly, because the tests find items with findText
// and compare whole lists.
const QString Band24 = QStringLiteral("2.4GHz(802.11b/g)");
const QString Band5 = QStringLiteral("5GHz(802.11a)");

// Returns the item texts in list order, so a comparison also catches a wrong order.
QStringList Items(const QComboBox& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    return items;
}

// "Automatic" and the channels from first to last.
QStringList ChannelItems(int first, int last)
{
    // The first > 0 guard lets ChannelItems(0, 0) mean Automatic alone. ChannelItems(1, 11) gives
    // Automatic followed by 1 to 11, which is twelve items.
    QStringList items{QStringLiteral("Automatic")};
    for (int channel = first; channel <= last && first > 0; ++channel)
        items << QString::number(channel);
    return items;
}

// Starts from Mx10Profile and switches it to ad hoc. modeSet goes to NetworkTypesDesired, band to
// StartAdhocNetworkType, and channel, cut to eight bits, to DSChannel.
CNICProfile AdHocProfile(int modeSet, int band, int channel)
{
    CNICProfile profile = Mx10Profile();
    profile.NetworkMode = CNICProfile::kAdHoc;
    profile.NetworkTypesDesired = modeSet;
    profile.StartAdhocNetworkType = band;
    profile.DSChannel = static_cast<std::uint8_t>(channel);
    return profile;
}

} // namespace

class AdHocSettingTest : public QObject {
    Q_OBJECT

private slots:
    // A band is offered only when both the regulatory domain and the profile's mode set allow it,
    // and a mode set of 0 allows every band. The selection follows the profile's band when that
    // band is offered (8 gives 5 GHz under 0x10) and falls back to 2.4 GHz otherwise, as in the
    // 0x40 row.
    void bandsFollowTheDomainAndTheModes_data()
    {
        QTest::addColumn<int>("domain");
        QTest::addColumn<int>("modeSet");
        QTest::addColumn<int>("band");
        QTest::addColumn<QStringList>("bands");
        QTest::addColumn<QString>("selected");
        QTest::newRow("domain 0x10, every mode") << 0x10 << 0 << 0 << QStringList{Band24, Band5} << Band24;
        QTest::newRow("domain 0x10, band 8 chosen") << 0x10 << 0 << 8 << QStringList{Band24, Band5} << Band5;
        QTest::newRow("other domain: 2.4 GHz only") << 0x40 << 0 << 8 << QStringList{Band24} << Band24;
        QTest::newRow("802.11a alone") << 0x10 << 0x08 << 0 << QStringList{Band5} << Band5;
        QTest::newRow("802.11b and g") << 0x10 << 0x06 << 8 << QStringList{Band24} << Band24;
    }
    void bandsFollowTheDomainAndTheModes()
    {
        QFETCH(int, domain);
        QFETCH(int, modeSet);
        QFETCH(int, band);
        QFETCH(QStringList, bands);
        QFETCH(QString, selected);
        // Only the domain varies between rows; the first argument and country "US" stay fixed.
        DialogAdapter f(0x0E, static_cast<std::uint8_t>(domain), "US");
        CAdHocSetting dialog(f.adapter);
        dialog.LoadProfile(AdHocProfile(modeSet, band, 0));
        QCOMPARE(Items(dialog.BandList()), bands);
        QCOMPARE(dialog.BandList().currentText(), selected);
    }

    // The list holds Automatic plus the country's channels for the band. A stored channel the
    // country does not allow, such as 13 under US, selects Automatic, and 5 GHz offers Automatic
    // alone even with 36 stored.
    void channelsComeFromTheCountryAndFallBackToAutomatic_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<QString>("selected");
        QTest::newRow("US, channel 6") << "US" << 2 << 6 << ChannelItems(1, 11) << "6";
        QTest::newRow("JP, channel 14") << "JP" << 2 << 14 << ChannelItems(1, 14) << "14";
        QTest::newRow("US, channel 13 not allowed") << "US" << 2 << 13 << ChannelItems(1, 11) << "Automatic";
        QTest::newRow("US, automatic") << "US" << 2 << 0 << ChannelItems(1, 11) << "Automatic";
        QTest::newRow("5 GHz offers only Automatic") << "US" << 8 << 36 << ChannelItems(0, 0) << "Automatic";
    }
    void channelsComeFromTheCountryAndFallBackToAutomatic()
    {
        QFETCH(QString, country);
        QFETCH(int, band);
        QFETCH(int, channel);
        QFETCH(QStringList, channels);
        QFETCH(QString, selected);
        DialogAdapter f(0x0E, 0x10, qPrintable(country));
        CAdHocSetting dialog(f.adapter);
        dialog.LoadProfile(AdHocProfile(0, band, channel));
        QCOMPARE(Items(dialog.ChannelList()), channels);
        QCOMPARE(dialog.ChannelList().currentText(), selected);
        const QComboBox& list = dialog.ChannelList();
        // Automatic carries 0 as item data, and every other item carries its own channel number,
        // so the data and the text must agree.
        for (int i = 0; i < list.count(); ++i)
            QCOMPARE(list.itemData(i).toInt(), i == 0 ? 0 : list.itemText(i).toInt());
    }

    void anotherBandRebuildsTheChannelsAndOkGivesTheChoice()
    {
        DialogAdapter f(0x0E, 0x10, "US");
        CAdHocSetting dialog(f.adapter);
        dialog.LoadProfile(AdHocProfile(0, 2, 6));
        dialog.show();
        // Switching to 5 GHz rebuilds the channel list at once, before OK is pressed.
        dialog.BandList().setCurrentIndex(dialog.BandList().findText(Band5));
        QCOMPARE(Items(dialog.ChannelList()), ChannelItems(0, 0));
        dialog.BandList().setCurrentIndex(dialog.BandList().findText(Band24));
        QCOMPARE(Items(dialog.ChannelList()), ChannelItems(1, 11));
        // Coming back to 2.4 GHz restores the profile's channel 6 rather than Automatic.
        QCOMPARE(dialog.ChannelList().currentText(), QStringLiteral("6"));
        dialog.ChannelList().setCurrentIndex(dialog.ChannelList().findText(QStringLiteral("11")));
        dialog.OkButton().click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Band() returns the band code the profile helper uses, 2 for the 2.4 GHz item, and
        // Channel() returns the chosen channel's number.
        QCOMPARE(dialog.Band(), 2u);
        QCOMPARE(dialog.Channel(), 11);
    }

    void cancelLeavesTheProfilesBandAndChannel()
    {
        DialogAdapter f(0x0E, 0x10, "US");
        CAdHocSetting dialog(f.adapter);
        const CNICProfile profile = AdHocProfile(0, 2, 6);
        // The copy lets the last check show that loading and cancelling leave the passed profile
        // equal to what it was.
        const CNICProfile original = profile;
        dialog.LoadProfile(profile);
        dialog.show();
        // The band change is made and then thrown away by Cancel, so Band() and Channel() must
        // still report the loaded 2 and 6.
        dialog.BandList().setCurrentIndex(dialog.BandList().findText(Band5));
        dialog.CancelButton().click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.Band(), 2u);
        QCOMPARE(dialog.Channel(), 6);
        QVERIFY(profile == original);
    }

    void mnemonicsReachTheListsAndTabGoesTopToBottom()
    {
        DialogAdapter f(0x0E, 0x10, "US");
        CAdHocSetting dialog(f.adapter);
        dialog.LoadProfile(AdHocProfile(0, 2, 6));
        // The keyboard checks need the dialog shown and active; QVERIFY stops the test if
        // ShowActive reports failure.
        QVERIFY(uitest::ShowActive(dialog));
        QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), &dialog.ChannelList());
        QTest::keyClick(&dialog, Qt::Key_B, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), &dialog.BandList());
        // Alt+B has just focused the band list, so the walk starts there, and each Tab must move
        // focus to the next control from top to bottom.
        for (QWidget* expected : QList<QWidget*>{&dialog.BandList(), &dialog.ChannelList(), &dialog.OkButton(),
                                                 &dialog.CancelButton()}) {
            QCOMPARE(QApplication::focusWidget(), expected);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    }
};

RX40_UI_TEST(AdHocSettingTest)
#include "AdHocSettingTest.moc"
