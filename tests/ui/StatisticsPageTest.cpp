// The Statistics page: rates, packet figures and graph values from the
// adapter's throughput samples, the settling refreshes at program start, the
// graph choice clearing both graphs, and an MX-10 driven in-process on a
// virtual clock with its error counters.
#include "AdministratorScope.h"
#include "Le32.h"
#include "ModelTableScope.h"
#include "Mx10Adapter.h"
#include "StubPageHost.h"
#include "TempMachineRoot.h"
#include "UiTest.h"

#include "adapter/Notification.h"
#include "platform/NdisOids.h"
#include "platform/VirtualClock.h"
#include "ui/CLedBar.h"
#include "ui/CPageStatistics.h"
#include "ui/CTrelvoSheet.h"
#include "ui/CTrelvoUTLDlg.h"
#include "ui/CWaveLine.h"

#include <QRadioButton>
#include <QTest>

#include <climits>

namespace {

using Page = CPageStatistics;

// A 64-bit counter as eight little-endian bytes, put into a block.
void PutLe64(std::vector<std::uint8_t>& block, std::size_t at, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        block.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// A page on its own, reading a plain adapter object whose samples the test sets.
struct PageFixture {
    CNIC adapter;
    uitest::StubPageHost host{adapter};
    Page page{host};

    // Past the program's first refreshes, which draw nothing.
    void Settle()
    {
        while (Page::RefreshCount() < 10)
            page.RefreshStatistics();
    }
    int NewestPoint() const { return const_cast<Page&>(page).WaveLine().History().back(); }
};

// The window with an MX-10 driven in-process: its statistics block, packet
// counters and error counters follow what the test sets.
struct Mx10Fixture {
    TempMachineRoot root;
    AdministratorScope administrator;
    ModelTableScope modelTable;
    ScopedVirtualClock clock{100000};
    uitest::Mx10Adapter adapter;
    std::uint64_t bytesSent = 0;
    std::uint64_t bytesReceived = 0;
    std::uint64_t extraCounter = 0;
    std::uint32_t packetsSent = 0;
    std::uint32_t packetsReceived = 0;
    std::unique_ptr<CTrelvoUTLDlg> dialog;

    Mx10Fixture()
    {
        adapter.driver.Handle(0xFF00001E, [this](const ndiswire::Request& request) {
            std::vector<std::uint8_t> block(168);
            PutLe64(block, 32, bytesSent);
            PutLe64(block, 104, bytesReceived);
            PutLe64(block, 160, extraCounter);
            return FakeMiniport::Fit(request, block);
        });
        adapter.driver.Handle(OID_GEN_XMIT_OK, [this](const ndiswire::Request& request) {
            return FakeMiniport::Fit(request, Le32(packetsSent));
        });
        // Eight bytes written are taken as well as four.
        adapter.driver.Handle(OID_GEN_RCV_OK, [this](const ndiswire::Request& request) {
            std::vector<std::uint8_t> count(8);
            PutLe64(count, 0, packetsReceived);
            return FakeMiniport::Fit(request, count);
        });
        adapter.driver.Answer(OID_GEN_XMIT_ERROR, Le32(11));
        adapter.driver.Answer(OID_GEN_RCV_ERROR, Le32(13));
        dialog = std::make_unique<CTrelvoUTLDlg>();
        dialog->OnInitDialog();
    }
    Page& page() { return dialog->Sheet().Statistics(); }
    // One monitor tick with the counters moved on by one second of traffic.
    void Second(std::uint64_t sent, std::uint64_t received, std::uint32_t framesSent, std::uint32_t framesReceived)
    {
        bytesSent += sent;
        bytesReceived += received;
        packetsSent += framesSent;
        packetsReceived += framesReceived;
        clock.Advance(CNIC::MonitorIntervalMs);
    }
};

} // namespace

class StatisticsPageTest : public QObject {
    Q_OBJECT

private slots:
    // Runs first: the program's refresh counter starts at 0 in this process.
    void theFirstNineRefreshesOfTheProgramDrawZero()
    {
        QCOMPARE(Page::RefreshCount(), 0u);
        PageFixture f;
        f.adapter.Record(20000000, 0);
        for (int refresh = 1; refresh <= 9; ++refresh) {
            f.page.RefreshStatistics();
            QCOMPARE(f.page.Text(Page::IDC_TX_MBPS), QStringLiteral("40.00"));
            QCOMPARE(f.page.LedBar().Value(), 0);
            QCOMPARE(f.NewestPoint(), 4);
        }
        f.page.RefreshStatistics();
        QCOMPARE(f.page.LedBar().Value(), 100);
        QCOMPARE(f.NewestPoint(), 99);
    }

    void startsEmptyWithTransmitChosen()
    {
        PageFixture f;
        for (int id : {1028, 1030, 1031, 1032, 1033, 1034, 1035, 1036})
            QCOMPARE(f.page.Text(id), QString());
        QVERIFY(f.page.Radio(Page::IDC_GRAPH_TRANSMIT).isChecked());
        QCOMPARE(f.page.GraphSelection(), 0);
        QVERIFY(f.page.WaveLine().History().empty());
    }

    // Rates are whole millions of bits per second, doubled; 30 fills a graph.
    void ratesAndTheGraphValue_data()
    {
        QTest::addColumn<int>("transmit");
        QTest::addColumn<int>("receive");
        QTest::addColumn<int>("radio");
        QTest::addColumn<QString>("txText");
        QTest::addColumn<QString>("rxText");
        QTest::addColumn<int>("percent");
        const int tx = Page::IDC_GRAPH_TRANSMIT;
        const int rx = Page::IDC_GRAPH_RECEIVE;
        const int total = Page::IDC_GRAPH_TOTAL;
        QTest::newRow("1 999 999 bit/s") << 1999999 << 0 << tx << "2.00" << "0.00" << 6;
        QTest::newRow("999 999 bit/s") << 999999 << 999999 << tx << "0.00" << "0.00" << 0;
        QTest::newRow("receive") << 9000000 << 7500000 << rx << "18.00" << "14.00" << 46;
        QTest::newRow("total 20 + 16 drawn as 100") << 10000000 << 8000000 << total << "20.00" << "16.00" << 100;
        QTest::newRow("total") << 3000000 << 4500000 << total << "6.00" << "8.00" << 46;
        QTest::newRow("exactly full scale") << 15000000 << 0 << tx << "30.00" << "0.00" << 100;
        QTest::newRow("read unsigned") << -1 << INT_MAX << rx << "8588.00" << "4294.00" << 100;
    }
    void ratesAndTheGraphValue()
    {
        QFETCH(int, transmit);
        QFETCH(int, receive);
        QFETCH(int, radio);
        QFETCH(QString, txText);
        QFETCH(QString, rxText);
        QFETCH(int, percent);
        PageFixture f;
        f.Settle();
        f.page.Radio(radio).click();
        f.adapter.Record(transmit, receive);
        f.page.RefreshStatistics();
        QCOMPARE(f.page.Text(Page::IDC_TX_MBPS), txText);
        QCOMPARE(f.page.Text(Page::IDC_RX_MBPS), rxText);
        QCOMPARE(f.page.LedBar().Value(), percent);
        QCOMPARE(f.NewestPoint(), CWaveLine::PlottedHeight(percent));
    }

    // Packets per second are the change of the counters since the sample before.
    void packetFigures_data()
    {
        QTest::addColumn<quint32>("firstTx");
        QTest::addColumn<quint32>("firstRx");
        QTest::addColumn<quint32>("tx");
        QTest::addColumn<quint32>("rx");
        QTest::addColumn<QString>("txPerSecond");
        QTest::addColumn<QString>("rxPerSecond");
        QTest::newRow("growing") << 100u << 200u << 150u << 260u << "50" << "60";
        QTest::newRow("a counter going back shows 0") << 100u << 200u << 150u << 180u << "50" << "0";
        QTest::newRow("a counter wrapping past 2^32") << 4294967290u << 0u << 10u << 0u << "16" << "0";
        QTest::newRow("1 000 000 000 is the most shown")
            << 0u << 0u << 1000000000u << 1000000001u << "1000000000" << "0";
    }
    void packetFigures()
    {
        QFETCH(quint32, firstTx);
        QFETCH(quint32, firstRx);
        QFETCH(quint32, tx);
        QFETCH(quint32, rx);
        QFETCH(QString, txPerSecond);
        QFETCH(QString, rxPerSecond);
        PageFixture f;
        f.adapter.SetTotals(firstTx, firstRx);
        f.adapter.SetTotals(tx, rx);
        f.page.RefreshStatistics();
        QCOMPARE(f.page.Text(Page::IDC_TX_PACKETS), QString::number(tx));
        QCOMPARE(f.page.Text(Page::IDC_RX_PACKETS), QString::number(rx));
        QCOMPARE(f.page.Text(Page::IDC_TX_PACKETS_PER_SECOND), txPerSecond);
        QCOMPARE(f.page.Text(Page::IDC_RX_PACKETS_PER_SECOND), rxPerSecond);
        // Only the MX-10 counts errors.
        QCOMPARE(f.page.Text(Page::IDC_TX_ERRORS), QStringLiteral("N/A"));
        QCOMPARE(f.page.Text(Page::IDC_RX_ERRORS), QStringLiteral("N/A"));
    }

    void aGraphChoiceClearsBothGraphsUntilTheNextSample()
    {
        PageFixture f;
        f.Settle();
        f.adapter.Record(12000000, 6000000);
        for (int i = 0; i < 5; ++i)
            f.page.RefreshStatistics();
        QCOMPARE(f.page.LedBar().Value(), 80);
        QCOMPARE(f.page.WaveLine().History().size(), std::size_t{6});

        // The chosen radio again clears as well; the grid stays where it is.
        for (int radio : {Page::IDC_GRAPH_RECEIVE, Page::IDC_GRAPH_RECEIVE, Page::IDC_GRAPH_TOTAL}) {
            f.page.RefreshStatistics();
            const int gridOffset = f.page.WaveLine().GridOffset();
            f.page.Radio(radio).click();
            QCOMPARE(f.page.GraphSelection(), radio - Page::IDC_GRAPH_TRANSMIT);
            QCOMPARE(f.page.LedBar().Value(), 0);
            QVERIFY(f.page.WaveLine().History().empty());
            QCOMPARE(f.page.WaveLine().GridOffset(), gridOffset);
        }

        f.page.RefreshStatistics();
        QCOMPARE(f.page.LedBar().Value(), 100); // 24 + 12
        QCOMPARE(f.page.WaveLine().History(), (std::deque<int>{0, 99}));
    }

    void onlyThroughputSamplesRefresh()
    {
        PageFixture f;
        const unsigned before = Page::RefreshCount();
        for (std::uint32_t code : {NotifyStaticRead, NotifyLinkChanged, NotifyScanList, NotifyHostIp})
            f.page.OnNotification(code);
        QCOMPARE(Page::RefreshCount(), before);
        f.page.OnNotification(NotifyThroughput);
        QCOMPARE(Page::RefreshCount(), before + 1);
        QCOMPARE(f.page.Text(Page::IDC_TX_MBPS), QStringLiteral("0.00"));
    }

    // The monitor tick samples the MX-10 and the page follows: rates from the
    // byte counters over the tick, packets from the frame counters (the
    // sample's totals are read after its rates, so the page shows those of
    // the sample before), and the driver's error counters.
    void anMx10sSamplesReachThePageEveryTick()
    {
        Mx10Fixture f;
        Page& page = f.page();
        f.extraCounter = 0x100000007ull; // the low word is shown
        for (int second = 0; second < 12; ++second)
            f.Second(1250000, 625000, 400, 900); // 10 and 5 Mbit/s
        QCOMPARE(page.Text(Page::IDC_TX_MBPS), QStringLiteral("20.00"));
        QCOMPARE(page.Text(Page::IDC_RX_MBPS), QStringLiteral("10.00"));
        QCOMPARE(page.Text(Page::IDC_TX_PACKETS_PER_SECOND), QStringLiteral("400"));
        QCOMPARE(page.Text(Page::IDC_RX_PACKETS_PER_SECOND), QStringLiteral("900"));
        QCOMPARE(page.Text(Page::IDC_TX_PACKETS), QString::number(f.packetsSent - 400));
        QCOMPARE(page.Text(Page::IDC_RX_PACKETS), QString::number(f.packetsReceived - 900));
        QCOMPARE(page.Text(Page::IDC_TX_ERRORS), QStringLiteral("11"));
        QCOMPARE(page.Text(Page::IDC_RX_ERRORS), QStringLiteral("7"));
        QCOMPARE(page.LedBar().Value(), 66); // 20 of 30

        f.adapter.driver.Fail(OID_GEN_XMIT_ERROR);
        f.Second(2500000, 0, 800, 0);
        QCOMPARE(page.Text(Page::IDC_TX_MBPS), QStringLiteral("40.00"));
        QCOMPARE(page.Text(Page::IDC_TX_PACKETS_PER_SECOND), QStringLiteral("400")); // the sample before
        QCOMPARE(page.Text(Page::IDC_TX_ERRORS), QStringLiteral("-1"));
        QCOMPARE(page.LedBar().Value(), 100);

        f.adapter.driver.SetPresent(false);
        f.Second(0, 0, 0, 0);
        QCOMPARE(page.Text(Page::IDC_TX_MBPS), QStringLiteral("0.00"));
        QCOMPARE(page.Text(Page::IDC_RX_MBPS), QStringLiteral("0.00"));
        QCOMPARE(page.WaveLine().History().back(), 4);
    }
};

RX40_UI_TEST(StatisticsPageTest)
#include "StatisticsPageTest.moc"
