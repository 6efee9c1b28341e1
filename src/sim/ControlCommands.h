// The simulator's control commands (Commands() lists their forms), one text
// line each, answered by one line: "ok" (with details for status) or
// "error: ...". restart-device answers once the device is back, about a
// second later: meanwhile the adapter is away.
#pragma once
#include "cli/Cli.h"
#include "sim/OidFaults.h"
#include "sim/RadioEnvironment.h"
#include "sim/SimServer.h"

#include <string>
#include <vector>

namespace sim {

// Pulling the adapter out, putting it back in, and restarting it as the host
// does when its network settings change: the device goes away, and comes
// back with its driver started afresh.
class AdapterPlug {
public:
    virtual ~AdapterPlug() = default;
    virtual bool Plug(std::string& error) = 0;
    virtual void Unplug() = 0;
    virtual bool IsPlugged() const = 0;
    virtual bool BeginRestart(std::string& error) = 0;
    virtual bool FinishRestart(std::string& error) = 0;
};

class ControlCommands {
public:
    // How long a restarting device is away.
    static constexpr std::chrono::milliseconds kRestartAbsence{1000};

    ControlCommands(RadioEnvironment& radio, OidFaults& faults, AdapterPlug& plug) : radio_(radio), faults_(faults), plug_(plug) {}

    // What runs a command: its arguments and the line after its name.
    using Handler = ControlAnswer (ControlCommands::*)(const cli::Arguments& args, const std::string& rest);
    using CommandSet = cli::BasicCommandSet<Handler>;

    // The commands by name, with their forms, syntax and what runs each.
    static const CommandSet& Commands();

    ControlAnswer Execute(const std::string& line);

    static bool ParseOid(const std::string& text, std::uint32_t& oid);

private:
    using Command = cli::BasicCommand<Handler>;
    // Every command's form, as the answer to a wrong line gives them.
    static const char* Usage();
    // The command the words make, with its arguments; null when they make none.
    static const Command* Parse(const std::vector<std::string>& words, cli::Arguments& args);

    ControlAnswer Unplug(const cli::Arguments& args, const std::string& rest);
    ControlAnswer Plug(const cli::Arguments& args, const std::string& rest);
    ControlAnswer RestartDevice(const cli::Arguments& args, const std::string& rest);
    ControlAnswer Status(const cli::Arguments& args, const std::string& rest);
    ControlAnswer SetSignal(const cli::Arguments& args, const std::string& rest);
    ControlAnswer AddNetwork(const cli::Arguments& args, const std::string& json);
    ControlAnswer RemoveNetwork(const cli::Arguments& args, const std::string& rest);
    ControlAnswer FailOid(const cli::Arguments& args, const std::string& rest);
    ControlAnswer DelayOid(const cli::Arguments& args, const std::string& rest);
    ControlAnswer SetZeroConfig(const cli::Arguments& args, const std::string& rest);

    RadioEnvironment& radio_;
    OidFaults& faults_;
    AdapterPlug& plug_;
};

} // namespace sim
