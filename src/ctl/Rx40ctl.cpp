// rx40ctl's command table and dispatch. A command that uses the registry runs
// only once the registry file opens and reads; a fault of the registry met
// while it runs turns its exit code into 1, with one line that names the file
// and the cause. A read-only registry is read as usual; a command that failed
// for want of writing says so in that line too.
#include "ctl/Commands.h"

#include "cli/Cli.h"
#include "platform/RegistryDatabase.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using CommandWords = int (*)(const std::vector<std::string>& args);

template <CommandWords Run>
int WithoutRegistry(const cli::Arguments& args)
{
    return Run(args.Positional());
}

// Faults are reported here, once, instead of where they happen. A usage
// needs no registry.
template <CommandWords Run>
int WithRegistry(const cli::Arguments& args)
{
    const std::vector<std::string>& words = args.Positional();
    if (cli::MentionsHelp(words))
        return Run(words);
    RegistryDatabase& registry = RegistryDatabase::Instance();
    RegistryDatabase::SetPrintFaults(false);
    registry.ClearFault();
    const int code = registry.Check() ? Run(words) : cli::kError;
    const std::string fault = registry.Fault();
    const std::string refusal = registry.WriteRefusal();
    RegistryDatabase::SetPrintFaults(true);
    if (fault.empty() && (code == cli::kSuccess || refusal.empty()))
        return code;
    std::fprintf(stderr, "rx40ctl: registry %s\n", (fault.empty() ? refusal : fault).c_str());
    return cli::kError;
}

const cli::Command kCommands[] = {
    {"wepkey", "", cli::kOwnWords, WithoutRegistry<RunWepKeyCommand>, "the four WEP keys made from a passphrase"},
    {"protect", "", cli::kOwnWords, WithRegistry<RunProtectCommand>, "the stored form of a secret"},
    {"unprotect", "", cli::kOwnWords, WithRegistry<RunUnprotectCommand>, "a stored secret back as text"},
    {"reg", "", cli::kOwnWords, WithRegistry<RunRegCommand>, "read and change the registry"},
    {"profile", "", cli::kOwnWords, WithRegistry<RunProfileCommand>, "an adapter's stored profiles"},
    {"status", "", cli::kOwnWords, WithRegistry<RunStatusCommand>, "every adapter found and its link"},
    {"scan", "", cli::kOwnWords, WithRegistry<RunScanCommand>, "scan and list the networks in range"},
    {"connect", "", cli::kOwnWords, WithRegistry<RunConnectCommand>, "apply a stored profile and wait for the link"},
    {"radio", "", cli::kOwnWords, WithRegistry<RunRadioCommand>, "switch the adapter's radio"},
    {"channels", "", cli::kOwnWords, WithoutRegistry<RunChannelsCommand>,
     "the channels a country allows in a wireless mode"},
};

constexpr std::string_view kNotes =
    "\n'rx40ctl COMMAND --help' shows a command's usage.\n"
    "A secret given as '-' is read from standard input (without echo on a terminal).\n"
    "The machine root is RX40_ROOT (default ~/.local/share/rx40).\n";

const cli::CommandSet kRx40ctlCommands{kRx40ctl, kCommands, kNotes};

} // namespace

int RunRx40ctl(const std::vector<std::string>& args) { return cli::Run(kRx40ctlCommands, args); }
