// rx40-sim: the device simulator. Installs the adapter into the machine
// root's registry and sets up the host's wireless configuration service, then
// plays its driver on the adapter's socket until SIGINT or SIGTERM (or, with
// --parent-fd, until the program that started it is gone);
// `rx40-sim ctl ...` scripts a running one.
#include "platform/Clock.h"
#include "platform/MachineRoot.h"
#include "sim/AdapterInstaller.h"
#include "sim/ControlClient.h"
#include "sim/DemoScenario.h"
#include "sim/InstanceLock.h"
#include "sim/ScenarioParser.h"
#include "sim/Simulator.h"
#include "sim/ZeroConfigService.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: rx40-sim [--root DIR] [--scenario FILE | --demo] [--parent-fd FD]\n"
    "       rx40-sim [--root DIR] ctl unplug|plug|restart-device|status|set-signal BSSID DBM|add-network JSON|\n"
    "                             remove-network BSSID|fail-oid OID [off]|delay-oid OID MS|\n"
    "                             zero-config absent|stopped|running\n"
    "The machine root is DIR, else RX40_ROOT; without a scenario the built-in demo plays.\n"
    "With --parent-fd, the simulator ends when FD (the read end of a pipe its parent\n"
    "holds open, such as its standard input) reaches its end.\n";

struct Options {
    std::string root;
    std::string scenario;
    bool demo = false;
    int parentFd = -1;
    std::vector<std::string> control; // the words after "ctl"
    bool isControl = false;
    bool help = false;
};

// An open descriptor's number.
bool ParseDescriptor(const std::string& text, int& fd)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, fd);
    return !text.empty() && error == std::errc() && stop == end && fd >= 0 && fcntl(fd, F_GETFD) != -1;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--root" && hasValue)
            options.root = argv[++i];
        else if (arg == "--scenario" && hasValue)
            options.scenario = argv[++i];
        else if (arg == "--demo")
            options.demo = true;
        else if (arg == "--parent-fd" && hasValue) {
            if (!ParseDescriptor(argv[++i], options.parentFd))
                return false;
        }
        else if (arg == "--help" || arg == "-h")
            options.help = true;
        else if (arg == "ctl") {
            options.isControl = true;
            options.control.assign(argv + i + 1, argv + argc);
            return !options.demo && options.scenario.empty();
        } else
            return false;
    }
    return !(options.demo && !options.scenario.empty());
}

sim::Simulator* running = nullptr;

extern "C" void OnStopSignal(int)
{
    if (running)
        running->Stop();
}

void HandleStopSignals()
{
    struct sigaction action{};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "rx40-sim: %s\n", message.c_str());
    return 1;
}

int Serve(const Options& options)
{
    std::string error;
    std::optional<sim::Scenario> scenario =
        options.scenario.empty() ? sim::DemoScenario() : sim::ScenarioParser::Load(options.scenario, error);
    if (!scenario)
        return Fail(error);
    sim::InstanceLock lock;
    if (!lock.Acquire(sim::Simulator::LockPath(), error))
        return Fail(error);
    const sim::AdapterInstaller installer(scenario->adapter);
    if (!installer.Install(error))
        return Fail(error);
    if (!sim::SetZeroConfigState(scenario->zeroConfig))
        return Fail("cannot set up the wireless configuration service in the registry");
    sim::Simulator simulator(*scenario, installer.AdapterName(), Clock::Current());
    if (!simulator.Start(error))
        return Fail(error);
    if (options.parentFd >= 0)
        simulator.WatchParent(options.parentFd);
    running = &simulator;
    HandleStopSignals();
    std::printf("rx40-sim: serving %s on %s\n", installer.AdapterName().c_str(), simulator.AdapterSocketPath().c_str());
    std::fflush(stdout);
    simulator.Run();
    running = nullptr;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!options.root.empty())
        MachineRoot::Use(options.root);
    return options.isControl ? sim::RunControlClient(options.control) : Serve(options);
}
