// rx40ctl channels: output line, exit codes and argument checks.
#include "ctl/CommandCapture.h"
#include "ctl/Commands.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Wraps RunChannelsCommand in RunCaptured so each case yields its exit code and its captured
// standard output and standard error as strings.
CommandResult Channels(const std::vector<std::string>& args) { return RunCaptured(RunChannelsCommand, args); }

TEST(ChannelsCommandTest, PrintsTheChannelsOnOneLine)
{
    // Each case pairs the COUNTRY and MODE words with the exact output expected. The mode is given
    // in decimal or as hex with 0x or 0X, and the lowercase "jp" shows the country is matched
    // regardless of case.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"US", "0x02"}, "1 2 3 4 5 6 7 8 9 10 11\n"},
        {{"US", "0X08"}, "36 40 44 48 52 56 60 64 149 153 157 161 165\n"},
        {{"US", "16"}, "42 50 54 58 152 156 160\n"},
        {{"jp", "8"}, "34 38 42 46\n"},
    };
    for (const auto& [args, out] : cases) {
        const CommandResult result = Channels(args);
        // Streaming both words after each expectation names the failing case in the report.
        EXPECT_EQ(0, result.code) << args[0] << " " << args[1];
        EXPECT_EQ(out, result.out) << args[0] << " " << args[1];
        EXPECT_EQ("", result.err);
    }
}

TEST(ChannelsCommandTest, FailedListPrintsWhatThereIsAndOneErrorLine)
{
    // K2 with mode 0x02 still prints channels 1 to 13 in full, yet it exits 1 and writes a single
    // error line naming the country.
    const CommandResult partial = Channels({"K2", "0x02"});
    EXPECT_EQ(1, partial.code);
    EXPECT_EQ("1 2 3 4 5 6 7 8 9 10 11 12 13\n", partial.out);
    EXPECT_EQ(1, std::count(partial.err.begin(), partial.err.end(), '\n'));
    EXPECT_NE(std::string::npos, partial.err.find("K2"));

    // An unknown country, unlisted or zero modes and JP with 0x10 still end standard output with a
    // bare line end.
    for (const auto& args : {std::vector<std::string>{"XX", "2"}, {"US", "0x20"}, {"US", "0"}, {"JP", "0x10"}}) {
        const CommandResult failed = Channels(args);
        EXPECT_EQ(1, failed.code) << args[0] << " " << args[1];
        EXPECT_EQ("\n", failed.out);
        EXPECT_EQ(1, std::count(failed.err.begin(), failed.err.end(), '\n'));
    }
}

TEST(ChannelsCommandTest, WrongUsageShowsTheUsage)
{
    // Wrong word counts, country words that are not two letters, and modes that are not a plain
    // number or are too large must all exit 2. They print nothing on standard output and begin
    // standard error with the usage.
    const std::vector<std::string> cases[] = {
        {}, {"US"}, {"US", "2", "extra"}, {"USA", "2"}, {"U", "2"}, {"U-", "2"},
        {"US", "b"}, {"US", "0x"}, {"US", "-2"}, {"US", "2x"}, {"US", "0x1G"}, {"US", "99999999999"},
    };
    for (const auto& args : cases) {
        const CommandResult result = Channels(args);
        EXPECT_EQ(2, result.code) << testing::PrintToString(args);
        EXPECT_EQ("", result.out);
        EXPECT_EQ(0u, result.err.find("usage: rx40ctl channels")) << testing::PrintToString(args);
    }
}

} // namespace
