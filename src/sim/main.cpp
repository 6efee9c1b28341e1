// rx40-sim: the device simulator. Installs the adapter into the machine
// root's registry and sets up the host's wireless configuration service, then
// plays its driver on the adapter's socket until SIGINT or SIGTERM (or, with
// --parent-fd, until the program that started it is gone);
// `rx40-sim ctl ...` scripts a running one.
#include "cli/Cli.h"
#include "platform/Clock.h"
#include "platform/MachineRoot.h"
#include "sim/AdapterInstaller.h"
#include "sim/ControlClient.h"
#include "sim/ControlCommands.h"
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

// --scenario and --demo share one group and appear as alternatives in Usage. --demo takes no
// value.
constexpr cli::Option kOptions[] = {
    {"--root", "DIR"},
    {.name = "--scenario", .value = "FILE", .group = "scenario"},
    {.name = "--demo", .group = "scenario"},
    {"--parent-fd", "FD"},
};
// Options, then "ctl" and its words, if any.
constexpr cli::Syntax kSyntax{.options = kOptions, .maxPositional = cli::kAnyCount, .optionsFirst = true};

std::string Usage()
{
    // The ctl command list comes from ControlCommands::Commands, so the help follows the command
    // table.
    return "usage: rx40-sim [--root DIR] [--scenario FILE | --demo] [--parent-fd FD]\n"
           "       rx40-sim [--root DIR] ctl COMMAND [ARGS]\n"
           "The machine root is DIR, else RX40_ROOT; without a scenario the built-in demo plays.\n"
           "With --parent-fd, the simulator ends when FD (the read end of a pipe its parent\n"
           "holds open, such as its standard input) reaches its end.\n\nctl commands:\n"
        + cli::ListedLines(cli::Listed(sim::ControlCommands::Commands()));
}

// An open descriptor's number.
std::optional<int> ParseDescriptor(const std::string& text)
{
    int fd = -1;
    const char* end = text.data() + text.size();
    // from_chars accepts no sign or surrounding blanks. stop != end refuses trailing text such as
    // "3x". F_GETFD fails for a number that is not open, so that number is refused too.
    const auto [stop, error] = std::from_chars(text.data(), end, fd);
    if (text.empty() || error != std::errc() || stop != end || fd < 0 || fcntl(fd, F_GETFD) == -1)
        return std::nullopt;
    return fd;
}

// Points at the simulator only while Serve is running it, so the signal handler has something to
// stop.
sim::Simulator* running = nullptr;

extern "C" void OnStopSignal(int)
{
    if (running)
        running->Stop();
}

void HandleStopSignals()
{
    // sa_flags stays zero, so there is no SA_RESTART.
    struct sigaction action{};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // With SIGPIPE ignored, writing to a client that has gone fails with an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "rx40-sim: %s\n", message.c_str());
    return cli::kError;
}

int Serve(const std::string& scenarioFile, std::optional<int> parentFd)
{
    std::string error;
    // An empty scenario name plays the built-in demo.
    std::optional<sim::Scenario> scenario =
        scenarioFile.empty() ? sim::DemoScenario() : sim::ScenarioParser::Load(scenarioFile, error);
    if (!scenario)
        return Fail(error);
    // The lock is taken before any registry change, so if it fails the registry is untouched.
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
    // The parent is watched only once the sockets are listening.
    if (parentFd)
        simulator.WatchParent(*parentFd);
    // running is set before the handlers are installed, so a signal after that always finds the
    // simulator. Before that, a signal gets its default action.
    running = &simulator;
    HandleStopSignals();
    std::printf("rx40-sim: serving %s on %s\n", installer.AdapterName().c_str(), simulator.AdapterSocketPath().c_str());
    // The line is flushed so that a reader on a pipe sees it at once, rather than when the buffer
    // fills.
    std::fflush(stdout);
    simulator.Run();
    // Cleared before simulator is destroyed. The handlers stay installed, so a later signal finds
    // nothing and does nothing.
    running = nullptr;
    return cli::kSuccess;
}

// Serves, or with "ctl" runs one control command.
int Run(const cli::Arguments& args)
{
    // The descriptor is checked before anything else, even for ctl, which then ignores it.
    const std::optional<int> parentFd =
        args.Has("--parent-fd") ? ParseDescriptor(args.Value("--parent-fd")) : std::nullopt;
    if (args.Has("--parent-fd") && !parentFd)
        return args.UsageFault("--parent-fd: '" + args.Value("--parent-fd") + "' is no open descriptor");
    const std::vector<std::string>& words = args.Positional();
    const bool control = !words.empty() && words.front() == "ctl";
    if (!words.empty() && !control)
        return args.UsageFault("unknown command '" + words.front() + "'");
    if (control && (args.Has("--scenario") || args.Has("--demo")))
        return args.UsageFault("ctl takes no scenario");
    // Set before either path, since the socket, lock and registry paths all lie under the machine
    // root.
    if (args.Has("--root"))
        MachineRoot::Use(args.Value("--root"));
    // The words after "ctl" go to the client.
    if (control)
        return sim::RunControlClient(std::vector<std::string>(words.begin() + 1, words.end()));
    return Serve(args.Value("--scenario"), parentFd);
}

} // namespace

int main(int argc, char** argv)
{
    const cli::Invocation invocation =
        cli::Invoke("rx40-sim", Usage(), kSyntax, std::vector<std::string>(argv + 1, argv + argc));
    // When Invoke returns no arguments, its own exit code is returned.
    return invocation.arguments ? Run(*invocation.arguments) : invocation.exit;
}
