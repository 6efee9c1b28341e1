// The window and rx40ctl on one machine root, with the simulator playing the
// adapter: profiles rx40ctl adds outlive the window's exit, and a link rx40ctl
// made survives the window's connect timer after the adapter was unplugged
// and plugged in again. rx40ctl runs in-process as the other program.
#include "ScenarioSimulator.h"
#include "ChildProcess.h"
#include "ModelTableScope.h"
#include "TempMachineRoot.h"
#include "UiTest.h"
#include "integration/ScenarioNetworks.h"

#include "ctl/Commands.h"
#include "platform/VirtualClock.h"
#include "profiles/CNICProfileManager.h"
#include "profiles/CRegistry.h"
#include "ui/CTrelvoUTLDlg.h"

#include <QTest>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// The adapter's GUID appears both in the scenario the simulator plays and as the --adapter
// argument of every rx40ctl command, so the window, rx40ctl and the simulator all address one
// adapter.
const char* const AdapterName = "{6C1E8F52-3D4B-4A2A-8F9E-7B2C3D4E5F60}";
// The scenario holds one adapter with a fixed MAC and this GUID, and puts the shared CafeWep
// network in range for it.
const std::string Scenario = integration::ScenarioJson(
    R"({"mac": "02:52:58:34:30:0D", "guid": ")" + std::string(AdapterName) + R"("})", {integration::CafeWep});

// A value of the adapter's key as the driver reads it (numbers as decimal text).
std::string AdapterValue(const std::string& adapterKey, const char* name)
{
    CRegistry registry;
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    // A missing key yields a marker text rather than a failure, so the comparisons below still
    // report what was read.
    if (!registry.OpenForRead("\\" + adapterKey))
        return "(no adapter key)";
    return registry.ReadText(name);
}

} // namespace

class SharedAdapterTest : public QObject {
    Q_OBJECT

    std::unique_ptr<uitest::SimulatedMachine> machine;

    // The root of the current test's simulated machine; it is valid only between init and cleanup.
    std::string RootPath() const { return machine->root.path().string(); }
    // The simulator binary runs as a child process on the same root, and its exit status is
    // returned, so a test can unplug and plug the adapter from outside the window.
    int Simulator(const std::vector<std::string>& words)
    {
        std::vector<std::string> args{RX40SIM_PATH, "--root", RootPath()};
        args.insert(args.end(), words.begin(), words.end());
        ChildProcess control(args);
        return control.Wait();
    }
    // Advances the virtual clock by one monitor interval so that the window's adapter monitor gets
    // its next turn.
    void Tick() { machine->clock.Advance(CNIC::MonitorIntervalMs); }
    // Runs rx40ctl's profile command in this process for a WEP profile on the Cafe network and
    // returns its exit status, which is 0 on success.
    static int AddCafeProfile(const std::string& name)
    {
        return RunProfileCommand({"add", "--adapter", AdapterName, "--name", name, "--ssid", "Cafe", "--wep-key", "A1B2C3D4E5"});
    }

private slots:
    void init()
    {
        // Each test gets a fresh machine, so profiles and adapter state never carry over from an
        // earlier test.
        machine = std::make_unique<uitest::SimulatedMachine>(Scenario);
        // A null simulator means the scenario did not start, and errors holds the reason.
        QVERIFY2(machine->simulator, machine->errors.c_str());
    }
    void cleanup()
    {
        // The machine is destroyed after each test, before init builds the next one.
        machine.reset();
    }

    // The window, a program of its own here, ends with SIGTERM after rx40ctl added two profiles.
    void profilesRx40ctlAddedOutliveTheWindowsExit()
    {
        // RX40_ROOT is set only around the start, so the child inherits this test's root; it is
        // unset once the ready line shows that the window is up.
        setenv("RX40_ROOT", RootPath().c_str(), 1);
        ChildProcess window({RX40_PATH, "--report-ready"});
        const std::optional<std::string> ready = window.OutputLine();
        unsetenv("RX40_ROOT");
        // Waiting for the ready line guarantees that the window is already running when rx40ctl
        // writes the store, so both additions happen while it lives.
        QVERIFY2(ready && *ready == "RX40: ready", window.Errors().c_str());
        QCOMPARE(AddCafeProfile("First"), 0);
        QCOMPARE(AddCafeProfile("Second"), 0);
        // The window must exit with status 0 on SIGTERM without overwriting what rx40ctl wrote in
        // the meantime.
        window.Signal(SIGTERM);
        QCOMPARE(window.Wait(), 0);

        // A new manager reads the store from its path, independent of both programs, to see what
        // survived.
        CNICProfileManager store;
        store.Initialize(ProfileStorePath("RX40", AdapterName));
        QCOMPARE(store.Count(), 2);
        // The profile added last comes first, Second at index 0 and First at 1, and index 0 is
        // selected.
        QCOMPARE(store.GetProfile(0).ProfileName, std::string("Second"));
        QCOMPARE(store.GetProfile(1).ProfileName, std::string("First"));
        QCOMPARE(store.GetSelectedIndex(), 0);
    }

    void aLinkMadeByRx40ctlSurvivesTheWindowsConnectTimerAfterReplugging()
    {
        // The dialog runs in this process on the machine's virtual clock, so only Advance and Tick
        // move its timers.
        CTrelvoUTLDlg window;
        window.OnInitDialog();
        CNIC& adapter = window.Adapters().Selected();
        QVERIFY(adapter.IsPresent());
        // Moves past the connect timer started at startup, so the link checked below can only be
        // the one rx40ctl made.
        machine->clock.Advance(CTrelvoUTLDlg::ConnectAfterArrivalXpMs + CNIC::ConnectWindowMs); // the start's connect timer is over

        QCOMPARE(AddCafeProfile("Cafe"), 0);
        QCOMPARE(RunConnectCommand({"--adapter", AdapterName, "Cafe"}), 0);
        Tick();
        QCOMPARE(adapter.networkName, std::string("Cafe"));
        // These threshold values come from rx40ctl's connect; they must be nonzero now and
        // unchanged after the replug.
        const std::string fragmentation = AdapterValue(adapter.AdapterKey(), "FragThreshold");
        const std::string rts = AdapterValue(adapter.AdapterKey(), "RTSThreshold");
        QVERIFY(fragmentation != "0" && rts != "0");

        // Unplug and plug run as separate simulator processes, and each is followed by a Tick so
        // the window sees the change.
        QCOMPARE(Simulator({"ctl", "unplug"}), 0);
        Tick();
        QVERIFY(!adapter.IsPresent());
        QCOMPARE(Simulator({"ctl", "plug"}), 0);
        Tick();
        QVERIFY(adapter.IsPresent());
        // The adapter's arrival restarts the window's connect timer; this is the timer the rest of
        // the test must survive.
        QVERIFY(window.IsConnectTimerRunning());
        // Advances past the timer's whole span plus two monitor intervals, so the timer has fired
        // and the monitor has seen its outcome.
        machine->clock.Advance(CTrelvoUTLDlg::ConnectAfterArrivalXpMs + CNIC::ConnectWindowMs + 2 * CNIC::MonitorIntervalMs);

        QVERIFY(!window.IsConnectTimerRunning());
        // With no disconnect counted and the same network name, ssid and thresholds on the adapter
        // key, the timer left rx40ctl's link as it was.
        QCOMPARE(adapter.disconnected, 0u);
        QCOMPARE(adapter.networkName, std::string("Cafe"));
        QCOMPARE(AdapterValue(adapter.AdapterKey(), "ssid"), std::string("Cafe"));
        QCOMPARE(AdapterValue(adapter.AdapterKey(), "FragThreshold"), fragmentation);
        QCOMPARE(AdapterValue(adapter.AdapterKey(), "RTSThreshold"), rts);
    }
};

RX40_UI_TEST(SharedAdapterTest)
#include "SharedAdapterTest.moc"
