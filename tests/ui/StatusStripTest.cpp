// The status strip from an adapter's link state: texts, colours, pictures,
// rates, the signal meter and the swept channel.
#include "UiTest.h"

#include "adapter/CNIC.h"
#include "platform/VirtualClock.h"
#include "ui/CDlgStatusBar.h"
#include "ui/CIconProgress.h"

#include <QTest>

#include <set>

namespace {

using Strip = CDlgStatusBar;

const QColor Red(255, 0, 0);
const QColor White(255, 255, 255);
const QColor Lime(213, 255, 44);

void Up(CNIC& adapter, bool infrastructure = true, bool privacy = false)
{
    adapter.disconnected = 0;
    adapter.networkName = "HomeNet";
    adapter.bssid = {0x02, 0xA0, 0, 0, 0, 0x0B};
    adapter.infrastructure = infrastructure ? 1 : 0;
    adapter.privacy = privacy ? 1 : 0;
    adapter.currentChannel = 6;
    adapter.transmitRate = 108;
    adapter.linkQualityPercent = 50;
}

std::set<int> ShownPictures(const Strip& strip)
{
    std::set<int> shown;
    for (int id = Strip::IDC_LINK_DOWN; id <= Strip::IDC_UP_OPEN; ++id)
        if (strip.IsPictureShown(id))
            shown.insert(id);
    return shown;
}

} // namespace

Q_DECLARE_METATYPE(std::set<int>)

class StatusStripTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ScopedVirtualClock> clock;
    std::unique_ptr<CNIC> adapter;
    std::unique_ptr<Strip> strip;

private slots:
    void init()
    {
        clock = std::make_unique<ScopedVirtualClock>(50000);
        adapter = std::make_unique<CNIC>();
        strip = std::make_unique<Strip>();
    }
    void cleanup()
    {
        strip.reset();
        adapter.reset();
        clock.reset();
    }

    void linkUpShowsNetworkPicturesAndColours_data()
    {
        QTest::addColumn<bool>("infrastructure");
        QTest::addColumn<bool>("privacy");
        QTest::addColumn<std::set<int>>("pictures");
        QTest::newRow("infrastructure, open") << true << false << std::set<int>{Strip::IDC_LINK_UP_INFRASTRUCTURE, Strip::IDC_UP_OPEN};
        QTest::newRow("infrastructure, secured") << true << true << std::set<int>{Strip::IDC_LINK_UP_INFRASTRUCTURE, Strip::IDC_UP_SECURED};
        QTest::newRow("ad hoc, open") << false << false << std::set<int>{Strip::IDC_LINK_UP_AD_HOC, Strip::IDC_UP_OPEN};
    }
    void linkUpShowsNetworkPicturesAndColours()
    {
        QFETCH(bool, infrastructure);
        QFETCH(bool, privacy);
        QFETCH(std::set<int>, pictures);
        Up(*adapter, infrastructure, privacy);
        strip->RefreshStatusStrip(*adapter);
        QCOMPARE(strip->Text(Strip::IDC_NETWORK), QStringLiteral("HomeNet (02:A0:00:00:00:0B)"));
        QCOMPARE(strip->Text(Strip::IDC_CHANNEL), QStringLiteral("6"));
        QCOMPARE(strip->Text(Strip::IDC_RATE), QStringLiteral("54Mbps"));
        QCOMPARE(ShownPictures(*strip), pictures);
        QCOMPARE(strip->TextColour(Strip::IDC_NETWORK), White);
        QCOMPARE(strip->TextColour(Strip::IDC_SIGNAL_LABEL), White);
        QCOMPARE(strip->TextColour(Strip::IDC_CHANNEL), Lime);
        QCOMPARE(strip->TextColour(Strip::IDC_RATE), Lime);
    }

    void aTkipWorkingProfileCountsAsSecured()
    {
        Up(*adapter);
        adapter->GetWorkingProfile().SetWpaEncryptionStatus(4);
        strip->RefreshStatusStrip(*adapter);
        QVERIFY(strip->IsPictureShown(Strip::IDC_UP_SECURED));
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
        Up(*adapter);
        strip->RefreshStatusStrip(*adapter);
        adapter->disconnected = 1;
        adapter->privacy = privacy ? 1 : 0;
        strip->RefreshStatusStrip(*adapter);
        QCOMPARE(strip->Text(Strip::IDC_NETWORK), QStringLiteral("Scanning ..."));
        QCOMPARE(strip->Text(Strip::IDC_RATE), QStringLiteral("Unknown"));
        QCOMPARE(ShownPictures(*strip), (std::set<int>{Strip::IDC_LINK_DOWN, securityPicture}));
        for (int id : {Strip::IDC_NETWORK, Strip::IDC_CHANNEL_LABEL, Strip::IDC_CHANNEL, Strip::IDC_RATE, Strip::IDC_SIGNAL_LABEL})
            QCOMPARE(strip->TextColour(id), Red);
        QCOMPARE(strip->Meter().LitCount(), -1);
    }

    void rates_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("text");
        QTest::newRow("11") << 11 << QStringLiteral("5.5Mbps");
        QTest::newRow("108") << 108 << QStringLiteral("54Mbps");
        QTest::newRow("0") << 0 << QString();
    }
    void rates()
    {
        QFETCH(int, rate);
        QFETCH(QString, text);
        Up(*adapter);
        adapter->transmitRate = static_cast<std::uint8_t>(rate);
        strip->RefreshStatusStrip(*adapter);
        QCOMPARE(strip->Text(Strip::IDC_RATE), text);
    }

    void meterShowsTheBoostedQuality_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("position");
        QTest::newRow("50") << 50 << 50;
        QTest::newRow("71 boosted") << 71 << 88;
        QTest::newRow("80 capped") << 80 << 100;
    }
    void meterShowsTheBoostedQuality()
    {
        QFETCH(int, quality);
        QFETCH(int, position);
        Up(*adapter);
        adapter->linkQualityPercent = static_cast<std::uint8_t>(quality);
        strip->RefreshStatusStrip(*adapter);
        QCOMPARE(strip->Meter().Pos(), position);
    }

    void linkDownInInfrastructureSweepsTheChannelList()
    {
        adapter->disconnected = 1;
        adapter->infrastructure = 1;
        adapter->allowedChannels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        std::set<int> seen;
        for (int i = 0; i < 40; ++i) {
            strip->RefreshStatusStrip(*adapter);
            bool number = false;
            const int channel = strip->Text(Strip::IDC_CHANNEL).toInt(&number);
            QVERIFY2(number, qPrintable(strip->Text(Strip::IDC_CHANNEL)));
            QVERIFY(channel >= 1 && channel <= 11);
            seen.insert(channel);
        }
        QVERIFY(seen.size() > 1);
    }
};

RX40_UI_TEST(StatusStripTest)
#include "StatusStripTest.moc"
