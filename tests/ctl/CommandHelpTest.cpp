// --help on every rx40ctl command and subcommand: the command's usage on
// standard output, exit code 0, and no registry needed, not even a readable one.
#include "ctl/CommandCapture.h"
#include "ctl/Commands.h"

#include "TempMachineRoot.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Words = std::vector<std::string>;

// The words before the help option, and how the usage begins.
const std::pair<Words, std::string> kCommands[] = {
    {{}, "usage: rx40ctl COMMAND"},
    {{"wepkey"}, "usage: rx40ctl wepkey [--bits 40|104] PASSPHRASE|-\n"},
    {{"protect"}, "usage: rx40ctl protect TEXT|-\n"},
    {{"unprotect"}, "usage: rx40ctl unprotect STORED|-\n"},
    {{"status"}, "usage: rx40ctl status\n"},
    {{"scan"}, "usage: rx40ctl scan [--adapter NAME]\n"},
    {{"connect"}, "usage: rx40ctl connect --adapter NAME PROFILE\n"},
    {{"radio"}, "usage: rx40ctl radio --adapter NAME on|off\n"},
    {{"channels"}, "usage: rx40ctl channels COUNTRY MODE\n"},
    {{"profile"}, "usage: rx40ctl profile COMMAND"},
    {{"profile", "list"}, "usage: rx40ctl profile list --adapter NAME\n"},
    {{"profile", "show"}, "usage: rx40ctl profile show --adapter NAME PROFILE"},
    {{"profile", "add"}, "usage: rx40ctl profile add --adapter NAME --name N"},
    {{"profile", "delete"}, "usage: rx40ctl profile delete --adapter NAME PROFILE\n"},
    {{"reg"}, "usage: rx40ctl reg COMMAND"},
    {{"reg", "query"}, "usage: rx40ctl reg query KEY"},
    {{"reg", "add"}, "usage: rx40ctl reg add KEY"},
    {{"reg", "delete"}, "usage: rx40ctl reg delete KEY"},
    {{"reg", "export"}, "usage: rx40ctl reg export KEY FILE"},
    {{"reg", "import"}, "usage: rx40ctl reg import FILE\n"},
};

TEST(CommandHelpTest, HelpPrintsTheUsageOnStandardOutput)
{
    const TempMachineRoot root;
    // The registry file is filled with 4096 'x' bytes and the machine root is pointed at it. Any
    // command that opened the registry just to answer help would meet unreadable data instead of
    // exiting 0.
    std::ofstream(root.path() / "registry.db") << std::string(4096, 'x');
    MachineRoot::Use(root.path());
    for (const auto& [command, usage] : kCommands) {
        // Only the reg commands also accept "/?". The others repeat "--help" in the third slot, so
        // every entry still runs three times.
        const bool reg = !command.empty() && command.front() == "reg";
        for (const std::string help : {"--help", "-h", reg ? "/?" : "--help"}) {
            Words words = command;
            words.push_back(help);
            const CommandResult result = RunCaptured(RunRx40ctl, words);
            EXPECT_EQ(result.code, 0) << testing::PrintToString(words);
            // rfind(usage, 0) returns 0 only when the output starts with the usage. Entries in
            // kCommands without a trailing newline therefore check just a prefix of a longer
            // usage.
            EXPECT_EQ(result.out.rfind(usage, 0), 0u) << testing::PrintToString(words) << "\n" << result.out;
            EXPECT_EQ(result.err, "") << testing::PrintToString(words);
        }
    }
}

// Among the other words, before a missing argument would be noticed.
TEST(CommandHelpTest, HelpAmongOtherWords)
{
    // Each case puts the help option after valid words but before a required argument, such as
    // channels with a COUNTRY and no MODE. Help must be recognised before the argument count is
    // checked.
    const Words cases[] = {
        {"wepkey", "--bits", "40", "--help"},
        {"profile", "add", "--adapter", "wlan0", "--help"},
        {"reg", "query", "HKCU\\K", "/?"},
        {"channels", "US", "--help"},
    };
    for (const Words& words : cases) {
        const CommandResult result = RunCaptured(RunRx40ctl, words);
        EXPECT_EQ(result.code, 0) << testing::PrintToString(words);
        // Only the first word is checked against the usage start, so "profile add" need only begin
        // "usage: rx40ctl profile".
        EXPECT_EQ(result.out.rfind("usage: rx40ctl " + words[0], 0), 0u) << result.out;
    }
}

} // namespace
