// The Statistics and About pages with the simulator playing the adapter: the
// page's figures follow the scenario's traffic rates (on the real clock: the
// simulator's counters move with real time), and the About page shows the
// adapter's own facts and the address its DHCP lease gives (on a virtual clock).
#include "ScenarioSimulator.h"
#include "ChildProcess.h"
#include "ModelTableScope.h"
#include "TempMachineRoot.h"
#include "UiTest.h"
#include "integration/ScenarioNetworks.h"

#include "adapter/LinkSnapshot.h"
#include "models/IpInfoCache.h"
#include "platform/VirtualClock.h"
#include "ui/CLedBar.h"
#include "ui/CPageAbout.h"
#include "ui/CPageStatistics.h"
#include "ui/CTrelvoSheet.h"
#include "ui/CTrelvoUTLDlg.h"
#include "ui/CWaveLine.h"
#include "ui/QtClock.h"

#include <QRadioButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// 1 562 500 bytes/s sent are 12.5 Mbit/s, shown as 2 x 12 = 24.00 (80 percent
// of full scale); 1 062 500 received are 8.5 Mbit/s, shown as 16.00 (53
// percent). Both lie mid-way between whole millions, so that the sampling's
// timing cannot move them across one. Frames are 500 bytes: 3125 and 2125 a second.
const std::string Traffic =
    R"("traffic": {"txBytesPerSecond": 1562500, "rxBytesPerSecond": 1062500, "errorsPerMinute": 6000})";
const std::string Dhcp = R"("dhcp": {"first": "10.40.0.50", "last": "10.40.0.60", "netmask": "255.255.255.0"})";
const std::string Adapter = R"({"mac": "02:52:58:34:30:0D", "country": "DE", "domainDesc": "Deutschland",
  "driverVersion": "5.6.7.8", "driverDate": "2005-03-09"})";
const std::string Scenario = integration::ScenarioJson(Adapter, {integration::HomeOpen}, Traffic + ",\n" + Dhcp);

using Statistics = CPageStatistics;
using About = CPageAbout;

// The simulator on a fresh machine root, serving the scenario.
struct Simulated {
    TempMachineRoot root;
    ModelTableScope modelTable;
    std::string errors;
    std::unique_ptr<ChildProcess> simulator = uitest::StartScenarioSimulator(root.path(), Scenario, errors);

    int Control(const std::string& command)
    {
        ChildProcess control({RX40SIM_PATH, "--root", root.path().string(), "ctl", command});
        return control.Wait();
    }
};

// Joins the open network "Home" with the adapter's working profile.
void JoinHome(CTrelvoUTLDlg& window)
{
    CNIC& adapter = window.Adapters().Selected();
    CNICProfile profile = adapter.GetWorkingProfile();
    profile.SSID = "Home";
    adapter.SetWorkingProfile(profile, true);
}

// A real clock for the program's timers, on the Qt event loop.
struct InstalledQtClock {
    QtClock clock;
    InstalledQtClock() { Clock::Install(&clock); }
    ~InstalledQtClock() { Clock::Install(nullptr); }
};

} // namespace

class PagesWithSimulatorTest : public QObject {
    Q_OBJECT

private slots:
    void statisticsFollowTheTrafficRates()
    {
        Simulated sim;
        QVERIFY2(sim.simulator, sim.errors.c_str());
        InstalledQtClock clock;
        CTrelvoUTLDlg window;
        window.OnInitDialog();
        Statistics& page = window.Sheet().Statistics();
        while (Statistics::RefreshCount() < 10) // past the program's first refreshes, which draw nothing
            page.RefreshStatistics();
        JoinHome(window);

        QTRY_COMPARE_WITH_TIMEOUT(page.Text(Statistics::IDC_TX_MBPS), QStringLiteral("24.00"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(page.Text(Statistics::IDC_RX_MBPS), QStringLiteral("16.00"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(page.LedBar().Value(), 80, 5000);
        QCOMPARE(page.WaveLine().History().back(), 84);
        QTRY_VERIFY_WITH_TIMEOUT(page.Text(Statistics::IDC_TX_ERRORS).toInt() > 0, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(page.Text(Statistics::IDC_RX_ERRORS).toInt() > 0, 5000);
        // About a second's frames for each sample; the timing of the samples moves them a little.
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(page.Text(Statistics::IDC_TX_PACKETS_PER_SECOND).toInt() - 3125) < 300, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(page.Text(Statistics::IDC_RX_PACKETS_PER_SECOND).toInt() - 2125) < 200, 5000);
        QVERIFY(page.Text(Statistics::IDC_TX_PACKETS).toUInt() > page.Text(Statistics::IDC_RX_PACKETS).toUInt());

        page.Radio(Statistics::IDC_GRAPH_RECEIVE).click();
        QCOMPARE(page.LedBar().Value(), 0);
        QVERIFY(page.WaveLine().History().empty());
        QTRY_COMPARE_WITH_TIMEOUT(page.LedBar().Value(), 53, 5000);
        page.Radio(Statistics::IDC_GRAPH_TOTAL).click();
        QTRY_COMPARE_WITH_TIMEOUT(page.LedBar().Value(), 100, 5000); // 24 + 16 is over full scale
        QCOMPARE(page.WaveLine().History().back(), 99);
    }

    void aboutShowsTheAdapterAndTheAddressOfItsLease()
    {
        Simulated sim;
        QVERIFY2(sim.simulator, sim.errors.c_str());
        ScopedVirtualClock clock(100000);
        CTrelvoUTLDlg window;
        window.OnInitDialog();
        About& page = window.Sheet().About();
        window.Sheet().SetActivePage(page);
        QCOMPARE(page.Text(About::IDC_REGIONAL_DOMAIN), QStringLiteral("Deutschland"));
        QCOMPARE(page.Text(About::IDC_DRIVER_VERSION), QStringLiteral("5.6.7.8"));
        QCOMPARE(page.Text(About::IDC_DRIVER_DATE), QStringLiteral("Mar 09, 2005"));
        QCOMPARE(page.Text(About::IDC_MAC_ADDRESS), QStringLiteral("02:52:58:34:30:0D"));
        QVERIFY(clock.HasTimer(&page, About::IpRefreshTimerId));
        clock.Advance(About::IpRefreshIntervalMs);
        QCOMPARE(page.Text(About::IDC_IP_ADDRESS), QStringLiteral("0.0.0.0"));

        JoinHome(window);
        CNIC& adapter = window.Adapters().Selected();
        QVERIFY(clock.RunUntil([&adapter] { return LinkSnapshot::Of(adapter).up; }, 20000));
        clock.Advance(About::IpRefreshIntervalMs);
        QCOMPARE(page.Text(About::IDC_IP_ADDRESS), QStringLiteral("10.40.0.50"));

        // Without the adapter the address goes; the device fields keep what they showed.
        QCOMPARE(sim.Control("unplug"), 0);
        clock.Advance(About::IpRefreshIntervalMs + IpInfoCache::RefreshIntervalMs);
        QCOMPARE(page.Text(About::IDC_IP_ADDRESS), QStringLiteral("0.0.0.0"));
        window.Sheet().SetActivePage(window.Sheet().Statistics());
        window.Sheet().SetActivePage(page);
        QCOMPARE(page.Text(About::IDC_MAC_ADDRESS), QStringLiteral("02:52:58:34:30:0D"));
        QCOMPARE(page.Text(About::IDC_DRIVER_VERSION), QStringLiteral("5.6.7.8"));
    }
};

RX40_UI_TEST(PagesWithSimulatorTest)
#include "PagesWithSimulatorTest.moc"
