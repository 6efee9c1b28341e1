// Command lines of rx40ctl and rx40-sim: option tables and their parser,
// tables of commands, usage texts and the exit codes every command uses.
// Needs nothing but the standard library, so that any program may link it.
#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A command's process exit code.
enum ExitCode : int {
    kSuccess = 0,
    kError = 1, // with one line on standard error that says what failed
    kUsage = 2, // with the usage text on standard error
};

// How options are written.
enum class Style {
    // --name VALUE or --name=VALUE; "--" ends the options; --help or -h asks
    // for the usage. A word of a dash and a letter is an option too, so "-"
    // alone and negative numbers stay plain words.
    Long,
    // /name VALUE or -name VALUE, the name in any case; /? (or --help, -h)
    // asks for the usage.
    // Only a slash or dash with one or two letters is taken for an unknown
    // switch, so that paths such as /tmp/file stay plain words.
    Switch,
};

struct Option {
    std::string_view name;       // as written, with its dashes or slash: "--adapter", "/v"
    std::string_view value = {}; // the name its value goes by ("NAME"); empty for a flag
    bool repeatable = false;
    bool required = false;       // must be given
    bool nonEmpty = false;       // its value may not be empty
    std::string_view group = {}; // of the options sharing a group, at most one may be given
    std::string_view needs = {}; // the option this one is given only together with
};

inline constexpr std::size_t kAnyCount = std::numeric_limits<std::size_t>::max();

// What a command takes after its name.
struct Syntax {
    std::span<const Option> options = {};
    std::size_t minPositional = 0;
    std::size_t maxPositional = 0;
    Style style = Style::Long;
    // The first word that is no option ends the options: it and every word
    // after it are positional.
    bool optionsFirst = false;
    // Every word is positional, as it stands: the command reads them itself.
    bool ownWords = false;
};

inline constexpr Syntax kOwnWords{.maxPositional = kAnyCount, .ownWords = true};

// The options given, each with its values in command-line order (a flag has
// one empty value), and the other words.
class Arguments {
public:
    bool Has(std::string_view option) const;
    // The first value; empty when the option is not given.
    const std::string& Value(std::string_view option) const;
    const std::vector<std::string>& Values(std::string_view option) const;
    const std::vector<std::string>& Positional() const { return positional_; }

    // Replaces the first value of an option given, as when a secret is read
    // from standard input in its place.
    void SetValue(std::string_view option, std::string value);
    void Add(std::string_view option, std::string value);
    void AddPositional(std::string word) { positional_.push_back(std::move(word)); }

    // The usage text and the words that begin a reason line ("rx40ctl scan").
    void SetUsage(std::string caller, std::string usage);
    // Prints the usage text and the reason, if any, on standard error; kUsage.
    int UsageFault(std::string_view reason = {}) const;

private:
    std::map<std::string, std::vector<std::string>, std::less<>> options_;
    std::vector<std::string> positional_;
    std::string caller_;
    std::string usage_;
};

enum class Outcome { Parsed, Help, Wrong };

struct ParseResult {
    Outcome outcome = Outcome::Parsed;
    Arguments arguments;
    std::string fault; // what is wrong, when Wrong
};

// The words after a command's name read against its syntax.
ParseResult Parse(const std::vector<std::string>& words, const Syntax& syntax);

// A command: its name, the rest of its usage line, what it takes and what runs it.
template <typename Run>
struct BasicCommand {
    std::string_view name;
    std::string_view synopsis;
    Syntax syntax;
    Run run;
    std::string_view summary = {}; // what it does, in the list of commands
};

// Commands chosen by their first word.
template <typename Run>
struct BasicCommandSet {
    std::string_view program;                    // as the usage names it: "rx40ctl profile"
    std::span<const BasicCommand<Run>> commands;
    std::string_view notes = {};                 // lines printed after the usage
};

// One line of a list of commands.
struct ListedCommand {
    std::string form;
    std::string_view summary;
};

// "NAME SYNOPSIS", or the name alone.
std::string Form(std::string_view name, std::string_view synopsis);
// "usage: PROGRAM FORM" and the notes.
std::string CommandUsage(std::string_view program, std::string_view form, std::string_view notes);
// A line per command: its form and, in a column after the longest form, its summary.
std::string ListedLines(std::span<const ListedCommand> commands);
// "usage: PROGRAM COMMAND [ARGS]", the list of commands, and the notes.
std::string SetUsage(std::string_view program, std::span<const ListedCommand> commands, std::string_view notes);
// Words that ask a command set for its usage: --help, -h, help, /?.
bool IsHelpWord(std::string_view word);
// Whether any word is a help option of either style, so that a command may
// be asked for its usage without what it otherwise needs to run.
bool MentionsHelp(const std::vector<std::string>& words);

// The arguments of a command that is to run, or else the exit code, with the
// usage printed (on standard output for help, on standard error for wrong words).
struct Invocation {
    std::optional<Arguments> arguments;
    int exit = kSuccess;
};

// Parses the words; a reason line after the usage begins "CALLER: ".
Invocation Invoke(const std::string& caller, const std::string& usage, const Syntax& syntax,
                  const std::vector<std::string>& words);
// Parses the words after a command's name. Its usage is "usage: PROGRAM NAME
// SYNOPSIS" and the notes; a reason line begins "PROGRAM NAME: ".
Invocation Invoke(std::string_view program, std::string_view name, std::string_view synopsis, const Syntax& syntax,
                  std::string_view notes, const std::vector<std::string>& words);
// Prints the set's usage with the reason on standard error; kUsage.
int SetUsageFault(std::string_view program, const std::string& usage, std::string_view reason);

template <typename Run>
std::vector<ListedCommand> Listed(const BasicCommandSet<Run>& set)
{
    std::vector<ListedCommand> listed;
    for (const BasicCommand<Run>& command : set.commands)
        listed.push_back({Form(command.name, command.synopsis), command.summary});
    return listed;
}

template <typename Run>
std::string Usage(const BasicCommandSet<Run>& set)
{
    return SetUsage(set.program, Listed(set), set.notes);
}

// Every command's form, one after the other with the separator between.
template <typename Run>
std::string JoinedForms(const BasicCommandSet<Run>& set, std::string_view separator)
{
    std::string joined;
    for (const BasicCommand<Run>& command : set.commands)
        joined += (joined.empty() ? "" : std::string(separator)) + Form(command.name, command.synopsis);
    return joined;
}

template <typename Run>
const BasicCommand<Run>* Find(const BasicCommandSet<Run>& set, std::string_view name)
{
    for (const BasicCommand<Run>& command : set.commands)
        if (command.name == name)
            return &command;
    return nullptr;
}

// The command the first word names and its arguments; no command when the
// words ask for help or are wrong (the exit code then says which).
template <typename Run>
struct Selection {
    const BasicCommand<Run>* command = nullptr;
    Invocation invocation;
};

template <typename Run>
Invocation InvokeCommand(const BasicCommandSet<Run>& set, const BasicCommand<Run>& command,
                         const std::vector<std::string>& words)
{
    return Invoke(set.program, command.name, command.synopsis, command.syntax, set.notes, words);
}

template <typename Run>
Selection<Run> Select(const BasicCommandSet<Run>& set, const std::vector<std::string>& words)
{
    if (words.empty())
        return {nullptr, {std::nullopt, SetUsageFault(set.program, Usage(set), {})}};
    if (IsHelpWord(words.front())) {
        std::fputs(Usage(set).c_str(), stdout);
        return {nullptr, {std::nullopt, kSuccess}};
    }
    const BasicCommand<Run>* command = Find(set, words.front());
    if (!command)
        return {nullptr,
                {std::nullopt, SetUsageFault(set.program, Usage(set), "unknown command '" + words.front() + "'")}};
    Invocation invocation = InvokeCommand(set, *command, std::vector<std::string>(words.begin() + 1, words.end()));
    return {invocation.arguments ? command : nullptr, std::move(invocation)};
}

// What runs an rx40ctl command: its arguments to its exit code.
using Handler = int (*)(const Arguments& args);
using Command = BasicCommand<Handler>;
using CommandSet = BasicCommandSet<Handler>;

// Runs the command the first word names with the words after it.
int Run(const CommandSet& set, const std::vector<std::string>& words);
// Runs a command of a program with the words after its name; its usage ends
// with the notes.
int RunCommand(std::string_view program, const Command& command, const std::vector<std::string>& words,
               std::string_view notes = {});

} // namespace cli
