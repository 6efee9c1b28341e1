// The command-line framework: how words are read against an option table,
// what a wrong command line says, and where usage goes for help and for faults.
#include "cli/Cli.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;
using Values = std::map<std::string, Words>;

// An entry with a value name takes a value, and "--flag" takes none. A repeatable option collects
// every value. Options that share a group exclude each other. "needs" names an option that must
// also be given.
constexpr cli::Option kLongOptions[] = {
    {"--bits", "N"},
    {"--flag"},
    {.name = "--ip", .value = "A", .repeatable = true},
    {.name = "--key", .value = "K", .group = "secret"},
    {.name = "--phrase", .value = "P", .group = "secret"},
    {.name = "--index", .value = "I", .needs = "--key"},
};
// The options and exactly one other word.
constexpr cli::Syntax kLong{.options = kLongOptions, .minPositional = 1, .maxPositional = 1};

// The options given with their values, as the parse read them.
Values OptionsGiven(const cli::Arguments& args, std::span<const cli::Option> table)
{
    // Walks the table rather than the parse result, so only known options can appear. Each one
    // maps to all its values, and a flag maps to a single empty string.
    Values given;
    for (const cli::Option& option : table)
        if (args.Has(option.name))
            given[std::string(option.name)] = args.Values(option.name);
    return given;
}

struct ParsedCase {
    Words words;
    Values options;
    Words positional;
};

TEST(CliParseTest, ReadsOptionsAndWordsInAnyOrder)
{
    // A value-taking option consumes the next word even when it looks like an option ("--flags"
    // case). "-" and "-50" are plain words. "--" ends the options, so "--help" after it is a word,
    // not a request for help.
    const ParsedCase cases[] = {
        {{"--bits", "40", "word"}, {{"--bits", {"40"}}}, {"word"}},
        {{"word", "--bits", "40"}, {{"--bits", {"40"}}}, {"word"}},
        {{"--bits=40", "word"}, {{"--bits", {"40"}}}, {"word"}},
        {{"--bits=", "word"}, {{"--bits", {""}}}, {"word"}},
        {{"--bits", "--flag", "word"}, {{"--bits", {"--flag"}}}, {"word"}},
        {{"--flag", "word"}, {{"--flag", {""}}}, {"word"}},
        {{"--ip", "a", "w", "--ip=b"}, {{"--ip", {"a", "b"}}}, {"w"}},
        {{"--key", "-", "--index", "2", "w"}, {{"--key", {"-"}}, {"--index", {"2"}}}, {"w"}},
        {{"-"}, {}, {"-"}},
        {{"-50"}, {}, {"-50"}},
        {{"--", "--bits"}, {}, {"--bits"}},
        {{"--", "--help"}, {}, {"--help"}},
    };
    for (const ParsedCase& c : cases) {
        const cli::ParseResult result = cli::Parse(c.words, kLong);
        // ASSERT stops at the first case that fails to parse and prints its fault, since the
        // checks below would be meaningless for it.
        ASSERT_EQ(result.outcome, cli::Outcome::Parsed) << testing::PrintToString(c.words) << ": " << result.fault;
        EXPECT_EQ(OptionsGiven(result.arguments, kLongOptions), c.options) << testing::PrintToString(c.words);
        EXPECT_EQ(result.arguments.Positional(), c.positional) << testing::PrintToString(c.words);
    }
}

struct WrongCase {
    Words words;
    std::string fault;
};

TEST(CliParseTest, NamesWhatIsWrong)
{
    // An unknown option is named without its "=value" part. A value-taking option as the last word
    // has no value. With no word at all, or only options, the single positional is missing. A
    // second word beyond the maximum is quoted.
    const WrongCase cases[] = {
        {{"--bogus", "w"}, "unknown option --bogus"},
        {{"--bogus=1", "w"}, "unknown option --bogus"},
        {{"-x", "w"}, "unknown option -x"},
        {{"w", "--bits"}, "--bits needs a value"},
        {{"--bits", "1", "--bits", "2", "w"}, "--bits is given twice"},
        {{"--flag=yes", "w"}, "--flag takes no value"},
        {{"--key", "k", "--phrase", "p", "w"}, "give only one of --key and --phrase"},
        {{"--index", "1", "w"}, "--index goes only with --key"},
        {{}, "missing argument"},
        {{"--flag"}, "missing argument"},
        {{"a", "b"}, "unexpected argument 'b'"},
    };
    for (const WrongCase& c : cases) {
        const cli::ParseResult result = cli::Parse(c.words, kLong);
        EXPECT_EQ(result.outcome, cli::Outcome::Wrong) << testing::PrintToString(c.words);
        EXPECT_EQ(result.fault, c.fault) << testing::PrintToString(c.words);
    }
}

TEST(CliParseTest, RequiredAndNonEmptyOptions)
{
    // "required" only demands that the option appear, while "nonEmpty" rejects an empty value with
    // "needs a value", whether it is given as a separate word or as "--ssid=".
    constexpr cli::Option options[] = {{.name = "--adapter", .value = "NAME", .required = true, .nonEmpty = true},
                                       {.name = "--name", .value = "N", .required = true},
                                       {.name = "--ssid", .value = "S", .nonEmpty = true}};
    const cli::Syntax syntax{.options = options};
    const WrongCase cases[] = {
        {{"--name", "n"}, "--adapter is required"},
        {{"--adapter", "", "--name", "n"}, "--adapter needs a value"},
        {{"--adapter", "wlan0"}, "--name is required"},
        {{"--adapter", "wlan0", "--name", "n", "--ssid="}, "--ssid needs a value"},
    };
    for (const WrongCase& c : cases)
        EXPECT_EQ(cli::Parse(c.words, syntax).fault, c.fault) << testing::PrintToString(c.words);
    // A required option given an empty value is accepted when nonEmpty is not set.
    const cli::ParseResult parsed = cli::Parse({"--adapter", "wlan0", "--name", ""}, syntax);
    ASSERT_EQ(parsed.outcome, cli::Outcome::Parsed) << parsed.fault;
    EXPECT_EQ(parsed.arguments.Value("--adapter"), "wlan0");
    EXPECT_EQ(parsed.arguments.Values("--name"), Words{""});
}

TEST(CliParseTest, HelpAnywhereBeforeTheEndOfOptions)
{
    // Help is found after a positional word and after an option's value, not only as the first
    // word.
    for (const Words& words : {Words{"--help"}, Words{"-h"}, Words{"w", "--help"}, Words{"--bits", "1", "-h"}})
        EXPECT_EQ(cli::Parse(words, kLong).outcome, cli::Outcome::Help) << testing::PrintToString(words);
}

TEST(CliParseTest, SwitchesInAnyCaseWithSlashOrDash)
{
    constexpr cli::Option options[] = {
        {.name = "/v", .value = "NAME", .group = "value"}, {.name = "/ve", .group = "value"}, {"/s"}};
    // In Switch style names match in any case and with "/" or "-" as the first character: "/V"
    // finds "/v" and "-S" finds "/s".
    const cli::Syntax syntax{.options = options, .minPositional = 1, .maxPositional = 1, .style = cli::Style::Switch};

    const cli::ParseResult parsed = cli::Parse({"HKCU\\K", "/V", "Name", "-S"}, syntax);
    ASSERT_EQ(parsed.outcome, cli::Outcome::Parsed) << parsed.fault;
    EXPECT_EQ(OptionsGiven(parsed.arguments, options), (Values{{"/v", {"Name"}}, {"/s", {""}}}));
    EXPECT_EQ(parsed.arguments.Positional(), Words{"HKCU\\K"});

    // A path that starts with a slash is still read as a positional word, while "/zz" is reported
    // as an unknown option.
    EXPECT_EQ(cli::Parse({"/tmp/file.reg"}, syntax).arguments.Positional(), Words{"/tmp/file.reg"});
    EXPECT_EQ(cli::Parse({"K", "/zz"}, syntax).fault, "unknown option /zz");
    EXPECT_EQ(cli::Parse({"K", "/v"}, syntax).fault, "/v needs a value");
    EXPECT_EQ(cli::Parse({"K", "/v", "a", "/ve"}, syntax).fault, "give only one of /v and /ve");
    // Both "/?" and the dash form "--help" ask for help in this style.
    EXPECT_EQ(cli::Parse({"K", "/?"}, syntax).outcome, cli::Outcome::Help);
    EXPECT_EQ(cli::Parse({"K", "--help"}, syntax).outcome, cli::Outcome::Help);
}

TEST(CliParseTest, OptionsFirstAndOwnWordsLeaveTheRestAlone)
{
    constexpr cli::Option options[] = {{"--root", "DIR"}};
    // With optionsFirst, the first positional ends option parsing, so the later "--root", "-x" and
    // "--help" are all kept as words.
    const cli::Syntax optionsFirst{.options = options, .maxPositional = cli::kAnyCount, .optionsFirst = true};
    const cli::ParseResult parsed = cli::Parse({"--root", "d", "ctl", "--root", "-x", "--help"}, optionsFirst);
    ASSERT_EQ(parsed.outcome, cli::Outcome::Parsed) << parsed.fault;
    EXPECT_EQ(parsed.arguments.Values("--root"), Words{"d"});
    EXPECT_EQ(parsed.arguments.Positional(), (Words{"ctl", "--root", "-x", "--help"}));

    const Words own{"--help", "-x", "--", "/?"};
    // kOwnWords reads every word as positional, including "--help", "--" and "/?".
    EXPECT_EQ(cli::Parse(own, cli::kOwnWords).arguments.Positional(), own);
}

// A small program whose commands report what they were given.
Words given;

// Stores the "--opt" value in front of the positional words and returns 7, so the test can check
// that Run passes the command's own return code through.
int Record(const cli::Arguments& args)
{
    given = args.Positional();
    given.insert(given.begin(), args.Value("--opt"));
    return 7;
}

// UsageFault's return value is handed back as the command's result. The usage test expects kUsage,
// the command's usage and a "prog refuse:" line on standard error.
int RefuseWord(const cli::Arguments& args) { return args.UsageFault("'" + args.Positional().front() + "' will not do"); }

constexpr cli::Option kOptOptions[] = {{"--opt", "V"}};
// Each entry gives the name, the form shown in usage, the syntax, the handler and an optional
// summary. "refuse" has no summary, so its usage line shows only the form.
const cli::Command kCommands[] = {
    {"go", "[--opt V] WORD", {kOptOptions, 1, 1}, Record, "records its words"},
    {"refuse", "WORD", {.minPositional = 1, .maxPositional = 1}, RefuseWord},
};
// The trailing text is printed after both the program's and each command's usage.
const cli::CommandSet kProgram{"prog", kCommands, "\nnotes\n"};

struct Captured {
    int code;
    std::string out;
    std::string err;
};

// Both streams must be captured before Run. Standard output is taken first, and the standard error
// capture then ends in the return statement.
Captured RunProgram(const Words& words)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = cli::Run(kProgram, words);
    std::string out = testing::internal::GetCapturedStdout();
    return {code, std::move(out), testing::internal::GetCapturedStderr()};
}

// The form and summary are separated by two spaces, and the notes follow a blank line.
constexpr const char* kProgramUsage = "usage: prog COMMAND [ARGS]\n\ncommands:\n"
                                      "  go [--opt V] WORD  records its words\n"
                                      "  refuse WORD\n"
                                      "\nnotes\n";
// A command's usage line is "usage: prog" followed by the command and its form, then the notes.
constexpr const char* kGoUsage = "usage: prog go [--opt V] WORD\n\nnotes\n";

TEST(CliCommandSetTest, RunsTheCommandTheFirstWordNames)
{
    given.clear();
    const Captured result = RunProgram({"go", "--opt=x", "word"});
    EXPECT_EQ(result.code, 7);
    EXPECT_EQ(given, (Words{"x", "word"}));
    EXPECT_EQ(result.out + result.err, "");
}

TEST(CliCommandSetTest, HelpGoesToStandardOutput)
{
    // The bare word "help" is treated like "--help" at program level.
    const std::pair<Words, std::string> cases[] = {
        {{"--help"}, kProgramUsage}, {{"-h"}, kProgramUsage}, {{"help"}, kProgramUsage},
        {{"go", "--help"}, kGoUsage}, {{"go", "word", "-h"}, kGoUsage},
    };
    for (const auto& [words, usage] : cases) {
        const Captured result = RunProgram(words);
        EXPECT_EQ(result.code, cli::kSuccess) << testing::PrintToString(words);
        EXPECT_EQ(result.out, usage) << testing::PrintToString(words);
        EXPECT_EQ(result.err, "") << testing::PrintToString(words);
    }
}

TEST(CliCommandSetTest, WrongWordsPrintTheUsageAndTheReasonOnStandardError)
{
    const std::pair<Words, std::string> cases[] = {
        {{}, kProgramUsage},
        {{"fly"}, std::string(kProgramUsage) + "prog: unknown command 'fly'\n"},
        {{"go"}, std::string(kGoUsage) + "prog go: missing argument\n"},
        {{"go", "--bogus", "w"}, std::string(kGoUsage) + "prog go: unknown option --bogus\n"},
        {{"refuse", "this"}, "usage: prog refuse WORD\n\nnotes\nprog refuse: 'this' will not do\n"},
    };
    for (const auto& [words, err] : cases) {
        const Captured result = RunProgram(words);
        EXPECT_EQ(result.code, cli::kUsage) << testing::PrintToString(words);
        EXPECT_EQ(result.out, "") << testing::PrintToString(words);
        EXPECT_EQ(result.err, err) << testing::PrintToString(words);
    }
}

TEST(CliCommandSetTest, JoinedFormsListEveryCommand)
{
    // Forms are joined in table order with the given separator and without the usage prefix.
    EXPECT_EQ(cli::JoinedForms(kProgram, " | "), "go [--opt V] WORD | refuse WORD");
}

} // namespace
