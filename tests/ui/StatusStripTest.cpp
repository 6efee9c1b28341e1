// The status strip from a link snapshot: texts, colours, pictures, rates,
// the band tag, the signal meter and the swept channel.
#include "UiTest.h"

#include "adapter/LinkSnapshot.h"
#include "ui/CDlgStatusBar.h"
#include "ui/CIconProgress.h"

#include <QTest>

#include <set>

namespace {

using Strip = CDlgStatusBar;

// Expected text colours: red for every label when the link is down, white for the network name and
// signal label when up, lime for channel and rate when up.
const QColor Red(255, 0, 0);
const QColor White(255, 255, 255);
const QColor Lime(213, 255, 44);

// A linked snapshot that every link-up test starts from: channel 6, rate 108 (shown as "54Mbps")
// and quality 50, with infrastructure and security chosen by the caller.
LinkSnapshot Up(bool infrastructure = true, bool secured = false)
{
    LinkSnapshot link;
    link.present = true;
    link.up = true;
    link.networkName = "HomeNet";
    link.bssid = {0x02, 0xA0, 0, 0, 0, 0x0B};
    link.infrastructure = infrastructure;
    link.secured = secured;
    link.channel = 6;
    link.transmitRate = 108;
    link.quality = 50;
    return link;
}

// Walks every id from IDC_LINK_DOWN to IDC_UP_OPEN inclusive, so it relies on the picture ids
// lying in that one range; returning a set makes the comparison ignore order.
std::set<int> ShownPictures(const Strip& strip)
{
    std::set<int> shown;
    for (int id = Strip::IDC_LINK_DOWN; id <= Strip::IDC_UP_OPEN; ++id)
        if (strip.IsPictureShown(id))
            shown.insert(id);
    return shown;
}

} // namespace

// Registers std::set<int> with Qt's metatype system so it can be a Qt Test data column and be
// fetched with QFETCH.
Q_DECLARE_METATYPE(std::set<int>)

class StatusStripTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Strip> strip;

private slots:
    // Qt Test calls init and cleanup around each test function and each data row, so no strip
    // state carries over from one case to the next.
    void init() { strip = std::make_unique<Strip>(); }
    void cleanup() { strip.reset(); }

    void linkUpShowsNetworkPicturesAndColours_data()
    {
        QTest::addColumn<bool>("infrastructure");
        QTest::addColumn<bool>("secured");
        QTest::addColumn<std::set<int>>("pictures");
        QTest::newRow("infrastructure, open") << true << false << std::set<int>{Strip::IDC_LINK_UP_INFRASTRUCTURE, Strip::IDC_UP_OPEN};
        QTest::newRow("infrastructure, secured") << true << true << std::set<int>{Strip::IDC_LINK_UP_INFRASTRUCTURE, Strip::IDC_UP_SECURED};
        QTest::newRow("ad hoc, open") << false << false << std::set<int>{Strip::IDC_LINK_UP_AD_HOC, Strip::IDC_UP_OPEN};
    }
    void linkUpShowsNetworkPicturesAndColours()
    {
        QFETCH(bool, infrastructure);
        QFETCH(bool, secured);
        QFETCH(std::set<int>, pictures);
        strip->RefreshStatusStrip(Up(infrastructure, secured));
        // The network shows as the name plus the BSSID in colon-separated uppercase hex, and the
        // rate shows half the snapshot's value, 108 giving 54.
        QCOMPARE(strip->Text(Strip::IDC_NETWORK), QStringLiteral("HomeNet (02:A0:00:00:00:0B)"));
        QCOMPARE(strip->Text(Strip::IDC_CHANNEL), QStringLiteral("6"));
        QCOMPARE(strip->Text(Strip::IDC_RATE), QStringLiteral("54Mbps"));
        QCOMPARE(ShownPictures(*strip), pictures);
        QCOMPARE(strip->TextColour(Strip::IDC_NETWORK), White);
        QCOMPARE(strip->TextColour(Strip::IDC_SIGNAL_LABEL), White);
        QCOMPARE(strip->TextColour(Strip::IDC_CHANNEL), Lime);
        QCOMPARE(strip->TextColour(Strip::IDC_RATE), Lime);
    }

    void theChannelCarriesTheBandOfTheLinkedNetwork_data()
    {
        QTest::addColumn<quint32>("band");
        QTest::addColumn<QString>("text");
        // Band values 6, 4, 8 and 16 append a letter in brackets to the channel, while 1 and 0
        // leave the bare channel number.
        QTest::newRow("b and g") << 6u << QStringLiteral("6(B)");
        QTest::newRow("g") << 4u << QStringLiteral("6(G)");
        QTest::newRow("a") << 8u << QStringLiteral("6(A)");
        QTest::newRow("turbo") << 16u << QStringLiteral("6(T)");
        QTest::newRow("frequency hopping") << 1u << QStringLiteral("6");
        QTest::newRow("not in the scan list") << 0u << QStringLiteral("6");
    }
    void theChannelCarriesTheBandOfTheLinkedNetwork()
    {
        QFETCH(quint32, band);
        QFETCH(QString, text);
        LinkSnapshot link = Up();
        link.band = band;
        strip->RefreshStatusStrip(link);
        QCOMPARE(strip->Text(Strip::IDC_CHANNEL), text);
    }

    void linkDownShowsScanningInRed_data()
    {
        QTest::addColumn<bool>("privacy");
        QTest::addColumn<int>("securityPicture");
        QTest::newRow("privacy set") << true << int(Strip::IDC_DOWN_PRIVACY);
        QTest::newRow("privacy clear") << false << int(Strip::IDC_DOWN_OPEN);
    }
    void linkDownShowsScanningInRed()
    {
        QFETCH(bool, privacy);
        QFETCH(int, securityPicture);
        // Drawing a linked state first shows that the down snapshot replaces its texts and
        // pictures rather than landing on a fresh strip; a default snapshot is drawn as down.
        strip->RefreshStatusStrip(Up());
        LinkSnapshot down;
        down.privacy = privacy;
        strip->RefreshStatusStrip(down);
        QCOMPARE(strip->Text(Strip::IDC_NETWORK), QStringLiteral("Scanning ..."));
        QCOMPARE(strip->Text(Strip::IDC_RATE), QStringLiteral("Unknown"));
        // When the link is down, the strip shows the link-down picture plus a privacy or open
        // picture chosen by the flag, and the meter reports -1 lit segments.
        QCOMPARE(ShownPictures(*strip), (std::set<int>{Strip::IDC_LINK_DOWN, securityPicture}));
        for (int id : {Strip::IDC_NETWORK, Strip::IDC_CHANNEL_LABEL, Strip::IDC_CHANNEL, Strip::IDC_RATE, Strip::IDC_SIGNAL_LABEL})
            QCOMPARE(strip->TextColour(id), Red);
        QCOMPARE(strip->Meter().LitCount(), -1);
    }

    void rates_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("text");
        // Each rate is halved for display: 11 gives 5.5Mbps, 108 gives 54Mbps, and 0 gives an
        // empty text rather than "0Mbps".
        QTest::newRow("11") << 11 << QStringLiteral("5.5Mbps");
        QTest::newRow("108") << 108 << QStringLiteral("54Mbps");
        QTest::newRow("0") << 0 << QString();
    }
    void rates()
    {
        QFETCH(int, rate);
        QFETCH(QString, text);
        LinkSnapshot link = Up();
        link.transmitRate = static_cast<std::uint8_t>(rate);
        strip->RefreshStatusStrip(link);
        QCOMPARE(strip->Text(Strip::IDC_RATE), text);
    }

    void meterShowsTheLinkQuality()
    {
        LinkSnapshot link = Up();
        link.quality = 88;
        strip->RefreshStatusStrip(link);
        // The meter position is the quality value unchanged.
        QCOMPARE(strip->Meter().Pos(), 88);
    }

    void linkDownInAdHocShowsTheLinkChannel()
    {
        // With infrastructure left at its default, the strip shows the snapshot's own channel
        // instead of sweeping from firstChannel to lastChannel.
        LinkSnapshot down;
        down.channel = 3;
        down.firstChannel = 1;
        down.lastChannel = 11;
        strip->RefreshStatusStrip(down);
        QCOMPARE(strip->Text(Strip::IDC_CHANNEL), QStringLiteral("3"));
    }

    void linkDownInInfrastructureSweepsTheChannelList()
    {
        LinkSnapshot down;
        down.infrastructure = true;
        down.firstChannel = 1;
        down.lastChannel = 11;
        std::set<int> seen;
        // Forty refreshes must each show a whole number from 1 to 11 and, between them, more than
        // one distinct value, so the shown channel changes across refreshes.
        for (int i = 0; i < 40; ++i) {
            strip->RefreshStatusStrip(down);
            bool number = false;
            const int channel = strip->Text(Strip::IDC_CHANNEL).toInt(&number);
            QVERIFY2(number, qPrintable(strip->Text(Strip::IDC_CHANNEL)));
            QVERIFY(channel >= 1 && channel <= 11);
            seen.insert(channel);
        }
        QVERIFY(seen.size() > 1);
    }
};

// Registers the class so the runner can run it by name.
RX40_UI_TEST(StatusStripTest)
#include "StatusStripTest.moc"
