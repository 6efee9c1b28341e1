// rx40ctl's command table and dispatch. A command that uses the registry runs
// only once the registry file opens and reads; a fault of the registry met
// while it runs turns its exit code into 1, with one line that names the file
// and the cause. A read-only registry is read as usual; a command that failed
// for want of writing says so in that line too.
#include "ctl/Commands.h"

#include "platform/RegistryDatabase.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>& args);
    const char* usage;
    bool usesRegistry;
};

const Command commands[] = {
    {"wepkey", RunWepKeyCommand, "wepkey [--bits 40|104] PASSPHRASE|- the four WEP keys made from a passphrase", false},
    {"protect", RunProtectCommand, "protect TEXT|-                      the stored form of a secret", true},
    {"unprotect", RunUnprotectCommand, "unprotect STORED|-                  a stored secret back as text", true},
    {"reg", RunRegCommand, "reg query|add|delete|export|import  read and change the registry (reg /? for more)", true},
    {"profile", RunProfileCommand, "profile list|show|add|delete       an adapter's stored profiles (profile --help for more)", true},
    {"status", RunStatusCommand, "status                              every adapter found and its link", true},
    {"scan", RunScanCommand, "scan [--adapter NAME]               scan and list the networks in range", true},
    {"connect", RunConnectCommand, "connect --adapter NAME PROFILE      apply a stored profile and wait for the link", true},
    {"radio", RunRadioCommand, "radio --adapter NAME on|off         switch the adapter's radio", true},
    {"channels", RunChannelsCommand, "channels COUNTRY MODE               the channels a country allows in a wireless mode", false},
};

void PrintUsage(std::FILE* out)
{
    std::fprintf(out, "usage: rx40ctl COMMAND [ARGS]\n\ncommands:\n");
    for (const Command& command : commands)
        std::fprintf(out, "  %s\n", command.usage);
    std::fprintf(out, "\nA secret given as '-' is read from standard input (without echo on a terminal).\n");
    std::fprintf(out, "The machine root is RX40_ROOT (default ~/.local/share/rx40).\n");
}

// Faults are reported here, once, instead of where they happen.
int RunWithRegistry(const Command& command, const std::vector<std::string>& args)
{
    RegistryDatabase& registry = RegistryDatabase::Instance();
    RegistryDatabase::SetPrintFaults(false);
    registry.ClearFault();
    const int code = registry.Check() ? command.run(args) : 1;
    const std::string fault = registry.Fault();
    const std::string refusal = registry.WriteRefusal();
    RegistryDatabase::SetPrintFaults(true);
    if (fault.empty() && (code == 0 || refusal.empty()))
        return code;
    std::fprintf(stderr, "rx40ctl: registry %s\n", (fault.empty() ? refusal : fault).c_str());
    return 1;
}

} // namespace

int RunRx40ctl(const std::vector<std::string>& args)
{
    if (args.empty()) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string& name = args[0];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return 0;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    for (const Command& command : commands)
        if (name == command.name)
            return command.usesRegistry ? RunWithRegistry(command, rest) : command.run(rest);
    std::fprintf(stderr, "rx40ctl: unknown command '%s'\n", name.c_str());
    PrintUsage(stderr);
    return 2;
}
