// The rx40-sim program as tests and users start it: the ready line, one
// simulator per machine root, clean exits on SIGTERM, one-line errors for bad
// scenario files, and the ctl command's exit codes. Every wait is bounded.
#include "ChildProcess.h"
#include "SimSocketClient.h"
#include "TempMachineRoot.h"

#include "platform/NdisOids.h"
#include "platform/ServiceManager.h"
#include "profiles/CRegistry.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace std::chrono_literals;

// The simulator binary with these arguments.
class Program : public ChildProcess {
public:
    // Puts the binary path in front of the caller's arguments, so callers pass only the
    // simulator's own options and ChildProcess starts the program at construction.
    explicit Program(std::vector<std::string> args) : ChildProcess(WithBinary(std::move(args))) {}

private:
    // Takes the arguments by value, so inserting at the front changes only this copy; element 0
    // becomes the program path, as an argv expects.
    static std::vector<std::string> WithBinary(std::vector<std::string> args)
    {
        args.insert(args.begin(), RX40SIM_PATH);
        return args;
    }
};

// The exit code and everything the child wrote to stdout and stderr, read after it ended.
struct Finished {
    int code;
    std::string out;
    std::string err;
};

// Starts the program and blocks in Wait before reading both streams, so out and err hold the whole
// output of a finished run; used for one-shot commands such as ctl and help.
Finished RunToEnd(std::vector<std::string> args)
{
    Program program(std::move(args));
    const int code = program.Wait();
    return {code, program.Output(), program.Errors()};
}

// The host's wireless configuration service as the service manager reports it.
std::string ZeroConfigServiceState()
{
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    SC_HANDLE service = OpenServiceA(manager, "WZCSVC", SERVICE_QUERY_STATUS);
    SERVICE_STATUS status;
    // known is false when the service cannot be opened or its status query fails, and both cases
    // read as "absent", so a deleted service and a failed query look the same to the tests.
    const bool known = service && QueryServiceStatus(service, &status);
    // The service handle is closed only if it was opened; the manager handle is closed either way.
    if (service)
        CloseServiceHandle(service);
    CloseServiceHandle(manager);
    if (!known)
        return "absent";
    // Any state other than SERVICE_RUNNING, pending states included, reads as "stopped".
    return status.dwCurrentState == SERVICE_RUNNING ? "running" : "stopped";
}

class SimProcessTest : public ::testing::Test {
protected:
    // Puts the root option before the rest, so {"ctl", "status"} becomes --root DIR ctl status.
    std::vector<std::string> WithRoot(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"--root", root.path().string()});
        return args;
    }
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before its path is handed to a child.
    std::filesystem::path File(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path file = root.path() / name;
        std::ofstream(file) << text;
        return file;
    }

    TempMachineRoot root;
};

TEST_F(SimProcessTest, ServesUntilTerminatedAndKeepsTheInstallation)
{
    const std::string guid = "{7A3C5E21-94B0-4D6F-8E12-3B5D9C0A4F68}";
    const std::filesystem::path socket = root.path() / "run" / (guid + ".sock");
    Program simulator(WithRoot({"--demo"}));
    // OutputLine waits for the first stdout line; value_or turns a missing line into a readable
    // failure instead of dereferencing an empty optional.
    ASSERT_EQ("rx40-sim: serving " + guid + " on " + socket.string(), simulator.OutputLine().value_or("(no ready line)"));

    // One query round trip shows the adapter socket answers before the second start is tried.
    simtest::Socket client(socket);
    ASSERT_TRUE(client.SendRequest(simtest::QueryRequest(OID_802_3_CURRENT_ADDRESS, 6)));
    EXPECT_TRUE(client.ReceiveReply());

    // A second start on the same root must refuse with exit 1 while the first one still serves.
    const Finished second = RunToEnd(WithRoot({"--demo"}));
    EXPECT_EQ(1, second.code);
    EXPECT_NE(std::string::npos, second.err.find("another rx40-sim is already running")) << second.err;

    // After SIGTERM the exit code must be 0 and both socket files gone, while the adapter's key
    // under the network class stays in the registry.
    simulator.Signal(SIGTERM);
    EXPECT_EQ(0, simulator.Wait());
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_FALSE(std::filesystem::exists(root.path() / "run" / "rx40-sim.ctl"));
    CRegistry registry;
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(registry.KeyExists("\\System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007"));
}

TEST_F(SimProcessTest, CtlTalksToTheRunningSimulator)
{
    Program simulator(WithRoot({"--scenario", File("one.json", R"({"networks": [
        {"ssid": "Only", "bssid": "02:00:00:00:00:01", "channel": 6}]})").string()}));
    // Waiting for the ready line makes sure the control socket exists before ctl is run.
    ASSERT_TRUE(simulator.OutputLine());

    const Finished status = RunToEnd(WithRoot({"ctl", "status"}));
    EXPECT_EQ(0, status.code);
    EXPECT_EQ("plugged=yes networks=1 in-range=1 faults=0\n", status.out);
    // The JSON argument holds a newline and must still reach the simulator as one command.
    EXPECT_EQ(0, RunToEnd(WithRoot({"ctl", "add-network", "{\"ssid\": \"Two\",\n \"bssid\": \"02:00:00:00:00:02\", \"channel\": 1}"})).code);
    EXPECT_EQ(0, RunToEnd(WithRoot({"ctl", "unplug"})).code);
    // After unplug the adapter socket refuses connections, yet the control socket still answers
    // status.
    EXPECT_FALSE(simtest::Socket(root.path() / "run" / "{7A3C5E21-94B0-4D6F-8E12-3B5D9C0A4F68}.sock").Connected());
    // networks=2 and in-range=2: the added network counts, and unplug changes only plugged.
    EXPECT_EQ("plugged=no networks=2 in-range=2 faults=0\n", RunToEnd(WithRoot({"ctl", "status"})).out);

    // An unknown BSSID is a refused command, exit 1, with the reason on stderr; a missing argument
    // is usage, exit 2.
    const Finished refused = RunToEnd(WithRoot({"ctl", "set-signal", "02:00:00:00:00:09", "-50"}));
    EXPECT_EQ(1, refused.code);
    EXPECT_EQ("rx40-sim: no network has the BSSID 02:00:00:00:00:09\n", refused.err);
    const Finished usage = RunToEnd(WithRoot({"ctl", "set-signal", "02:00:00:00:00:01"}));
    EXPECT_EQ(2, usage.code);
    EXPECT_NE(std::string::npos, usage.err.find("usage: rx40-sim ctl")) << usage.err;
}

// A stopped simulator takes the connection into its queue and never answers:
// the command gives up after its bound and says what may be wrong.
TEST_F(SimProcessTest, CtlToAStoppedSimulatorGivesUpAndSaysSo)
{
    Program simulator(WithRoot({"--demo"}));
    ASSERT_TRUE(simulator.OutputLine());
    // SIGSTOP freezes the simulator with its sockets still open, so the connection is accepted
    // into the queue but nothing answers and ctl runs into its 2000 ms bound.
    simulator.Signal(SIGSTOP);
    const Finished status = RunToEnd(WithRoot({"ctl", "status"}));
    // Resumed right after the command returns, so the process runs again whatever the checks below
    // find.
    simulator.Signal(SIGCONT);
    EXPECT_EQ(1, status.code);
    EXPECT_EQ("rx40-sim: the simulator on " + (root.path() / "run" / "rx40-sim.ctl").string()
                  + " did not answer within 2000 ms (is it stopped?)\n",
              status.err);
}

// Each start sets the service up afresh: stopped unless the scenario says otherwise.
TEST_F(SimProcessTest, ZeroConfigurationServiceStartsAsTheScenarioSays)
{
    // Scenario text and the state expected after start: without a zeroConfig key the service is
    // stopped; the other two are taken as written.
    const std::pair<const char*, const char*> cases[] = {
        {"{}", "stopped"}, {R"({"zeroConfig": "running"})", "running"}, {R"({"zeroConfig": "absent"})", "absent"}};
    for (const auto& [scenario, state] : cases) {
        // The same file is rewritten each round; the previous simulator has exited by then, so
        // each start reads only its own scenario.
        Program simulator(WithRoot({"--scenario", File("zero-config.json", scenario).string()}));
        ASSERT_TRUE(simulator.OutputLine()) << simulator.Errors();
        EXPECT_EQ(state, ZeroConfigServiceState()) << scenario;
        simulator.Signal(SIGTERM);
        // ASSERT rather than EXPECT: a simulator left serving this root would make the next
        // round's start refuse.
        ASSERT_EQ(0, simulator.Wait());
    }
}

TEST_F(SimProcessTest, CtlZeroConfigSetsTheServicesState)
{
    Program simulator(WithRoot({"--demo"}));
    ASSERT_TRUE(simulator.OutputLine());
    // "running" comes twice, so the last step brings the service back from absent and not only
    // from stopped.
    for (const char* state : {"running", "stopped", "absent", "running"}) {
        const Finished result = RunToEnd(WithRoot({"ctl", "zero-config", state}));
        EXPECT_EQ(0, result.code) << result.err;
        EXPECT_EQ(state, ZeroConfigServiceState());
    }
    // zero-config without a state is usage, exit 2.
    EXPECT_EQ(2, RunToEnd(WithRoot({"ctl", "zero-config"})).code);
}

TEST_F(SimProcessTest, CtlWithoutASimulatorFails)
{
    // No simulator was started on this root, so nothing listens on the control socket.
    const Finished result = RunToEnd(WithRoot({"ctl", "status"}));
    EXPECT_EQ(1, result.code);
    // find returning 0 means the message starts with this text; what follows the path is not
    // checked.
    EXPECT_EQ(0u, result.err.find("rx40-sim: no simulator answers on " + (root.path() / "run" / "rx40-sim.ctl").string()))
        << result.err;
}

TEST_F(SimProcessTest, BadScenarioFileIsOneLineNamingTheFile)
{
    // The third line is the bad one: after its four spaces, column 17 is the trailing comma and
    // column 18 the closing brace the parser stops at.
    const std::filesystem::path broken = File("broken.json", "{\n  \"networks\": [\n    {\"ssid\": \"x\",}\n  ]\n}\n");
    const Finished parse = RunToEnd(WithRoot({"--scenario", broken.string()}));
    EXPECT_EQ(1, parse.code);
    EXPECT_EQ(0u, parse.err.find("rx40-sim: " + broken.string() + ": parse error at line 3, column 18")) << parse.err;
    // Exactly one newline: the whole error is a single line.
    EXPECT_EQ(1, std::count(parse.err.begin(), parse.err.end(), '\n'));

    // This file parses, but channel 0 is below 1..199, so validation names the field instead.
    const std::filesystem::path wrong = File("wrong.json", R"({"networks": [{"ssid": "x", "bssid": "02:00:00:00:00:01", "channel": 0}]})");
    const Finished field = RunToEnd(WithRoot({"--scenario", wrong.string()}));
    EXPECT_EQ(1, field.code);
    EXPECT_EQ("rx40-sim: " + wrong.string() + ": networks[0].channel: 0 is outside 1..199\n", field.err);
    // Nothing on stdout: no ready line for a rejected scenario.
    EXPECT_TRUE(field.out.empty());
}

TEST_F(SimProcessTest, HelpPrintsTheUsageWithoutASimulator)
{
    // Help wins over other options (--demo -h) and works per ctl subcommand; the last two expected
    // texts end in a newline, so they must be the whole first line.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--help"}, "usage: rx40-sim [--root DIR]"},
        {{"--demo", "-h"}, "usage: rx40-sim [--root DIR]"},
        {{"ctl", "--help"}, "usage: rx40-sim ctl COMMAND [ARGS]"},
        {{"ctl", "set-signal", "--help"}, "usage: rx40-sim ctl set-signal BSSID DBM\n"},
        {{"ctl", "add-network", "-h"}, "usage: rx40-sim ctl add-network JSON\n"},
    };
    for (const auto& [args, usage] : cases) {
        const Finished result = RunToEnd(WithRoot(args));
        EXPECT_EQ(0, result.code) << testing::PrintToString(args);
        EXPECT_EQ(0u, result.out.find(usage)) << result.out;
        // Help writes only to stdout and exits 0.
        EXPECT_EQ("", result.err);
    }
}

TEST_F(SimProcessTest, WrongCommandLineIsUsage)
{
    // Unknown option, --demo with --scenario, --root without a value, ctl without or with an
    // unknown command, and --parent-fd with a non-number or 987.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--bogus"}, {"--demo", "--scenario", "x.json"}, {"--root"},
                                                  {"ctl"}, {"ctl", "explode"}, {"--parent-fd", "x"}, {"--parent-fd", "987"}}) {
        // Run without --root; every case must still be usage, exit 2, with the usage text first on
        // stderr.
        const Finished result = RunToEnd(args);
        EXPECT_EQ(2, result.code) << args.front();
        EXPECT_EQ(0u, result.err.find("usage: rx40-sim")) << result.err;
    }
}

} // namespace
