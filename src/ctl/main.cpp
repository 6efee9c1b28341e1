// rx40ctl: the command-line companion of the wireless assistant.
#include "ctl/Commands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One entry per subcommand: name is matched exactly against the first argument, and usage is
// printed as one line of the help.
struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>& args);
    const char* usage;
};

// The help lists the entries in this order, and the first entry whose name matches is the one that
// runs.
const Command commands[] = {
    {"wepkey", RunWepKeyCommand, "wepkey [--bits 40|104] PASSPHRASE|- the four WEP keys made from a passphrase"},
    {"protect", RunProtectCommand, "protect TEXT|-                      the stored form of a secret"},
    {"unprotect", RunUnprotectCommand, "unprotect STORED|-                  a stored secret back as text"},
    {"reg", RunRegCommand, "reg query|add|delete|export|import  read and change the registry (reg /? for more)"},
    {"profile", RunProfileCommand, "profile list|show|add|delete       an adapter's stored profiles (profile --help for more)"},
    {"status", RunStatusCommand, "status                              every adapter found and its link"},
    {"scan", RunScanCommand, "scan [--adapter NAME]               scan and list the networks in range"},
    {"connect", RunConnectCommand, "connect --adapter NAME PROFILE      apply a stored profile and wait for the link"},
    {"radio", RunRadioCommand, "radio --adapter NAME on|off         switch the adapter's radio"},
    {"channels", RunChannelsCommand, "channels COUNTRY MODE               the channels a country allows in a wireless mode"},
};

void PrintUsage(std::FILE* out)
{
    std::fprintf(out, "usage: rx40ctl COMMAND [ARGS]\n\ncommands:\n");
    // Each usage string carries its own column padding.
    for (const Command& command : commands)
        std::fprintf(out, "  %s\n", command.usage);
    std::fprintf(out, "\nA secret given as '-' is read from standard input (without echo on a terminal).\n");
    std::fprintf(out, "The machine root is RX40_ROOT (default ~/.local/share/rx40).\n");
}

} // namespace

int main(int argc, char** argv)
{
    // Without a command, the usage goes to standard error with exit status 2, the same as for an
    // unknown command; help that was asked for goes to standard output with status 0.
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return 0;
    }
    for (const Command& command : commands)
        if (name == command.name)
            return command.run(std::vector<std::string>(argv + 2, argv + argc));
    std::fprintf(stderr, "rx40ctl: unknown command '%s'\n", name.c_str());
    PrintUsage(stderr);
    return 2;
}
