/*
 * Parses a command's words against its option table and dispatches command sets by their first
 * word. Parse walks the words once, sorting help requests, the "--" end marker, known options with
 * their values and positional words into Arguments. Only after every word is read does it check
 * how the options combine and how many positional words came. Invoke wraps Parse, stores the
 * caller and usage text in the Arguments, and prints usage to standard output for help or to
 * standard error for wrong words. Run and RunCommand call the handler only when Invoke returned
 * arguments.
 */
#include "cli/Cli.h"

#include <algorithm>
#include <cctype>

namespace cli {

namespace {

// Shared empty values let Value and Values return a reference even for an option that was not
// given.
const std::vector<std::string> kNoValues;
const std::string kNoValue;

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Compares letters without regard to case, so "V" equals "v".
bool SameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

bool IsHelpOption(std::string_view word, Style style)
{
    // Switch style also accepts the Long help words.
    if (style == Style::Switch)
        return word == "/?" || word == "-?" || word == "--help" || word == "-h";
    return word == "--help" || word == "-h";
}

bool IsSwitchPrefix(char c) { return c == '/' || c == '-'; }

// A word meant as an option, whether the command knows it or not.
bool LooksLikeOption(std::string_view word, Style style)
{
    // Switch style takes "/x" or "-ab" (prefix and one or two letters) as an option, so "/tmp"
    // stays plain. Long style takes "--x" or a dash and a letter, so "-" and "-5" stay plain.
    if (style == Style::Switch)
        return word.size() >= 2 && word.size() <= 3 && IsSwitchPrefix(word[0])
            && std::all_of(word.begin() + 1, word.end(), IsLetter);
    return (word.size() > 2 && word.starts_with("--")) || (word.size() >= 2 && word[0] == '-' && IsLetter(word[1]));
}

bool Names(const Option& option, std::string_view word, Style style)
{
    // Compares only what follows the prefix, ignoring case, so option "/v" is named by "/V", "-v"
    // or "-V".
    if (style == Style::Switch)
        return word.size() >= 2 && IsSwitchPrefix(word[0]) && SameLetters(word.substr(1), option.name.substr(1));
    return option.name == word;
}

const Option* FindOption(const Syntax& syntax, std::string_view word)
{
    for (const Option& option : syntax.options)
        if (Names(option, word, syntax.style))
            return &option;
    return nullptr;
}

// An option word split into its name and a value given as --name=value.
struct OptionWord {
    std::string_view name;
    std::optional<std::string_view> value;
};

// "--adapter=eth0" gives name "--adapter" and value "eth0"; "--adapter=" gives an empty but
// present value. Switch style never splits on "=".
OptionWord SplitOptionWord(std::string_view word, Style style)
{
    const std::size_t equals = word.find('=');
    if (style == Style::Switch || !word.starts_with("--") || equals == std::string_view::npos)
        return {word, std::nullopt};
    return {word.substr(0, equals), word.substr(equals + 1)};
}

std::string Named(std::string_view option) { return std::string(option); }

// "A, B and C"
std::string ListedNames(const std::vector<std::string_view>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + Named(names[i]);
    return text;
}

// What is wrong with how the options given go together; empty when nothing is.
std::string OptionsFault(const Syntax& syntax, const Arguments& args)
{
    for (const Option& option : syntax.options) {
        if (option.required && !args.Has(option.name))
            return Named(option.name) + " is required";
        if (!args.Has(option.name))
            continue;
        if (option.nonEmpty && args.Value(option.name).empty())
            return Named(option.name) + " needs a value";
        if (!option.needs.empty() && !args.Has(option.needs))
            return Named(option.name) + " goes only with " + Named(option.needs);
        if (option.group.empty())
            continue;
        // Collects every member of the group with a count of those given; with "--x" and "--y" in
        // one group and both given, the fault names the whole group.
        std::vector<std::string_view> group;
        int given = 0;
        for (const Option& other : syntax.options)
            if (other.group == option.group) {
                group.push_back(other.name);
                given += args.Has(other.name);
            }
        if (given > 1)
            return "give only one of " + ListedNames(group);
    }
    return {};
}

std::string PositionalFault(const Syntax& syntax, const Arguments& args)
{
    const std::vector<std::string>& words = args.Positional();
    if (words.size() < syntax.minPositional)
        return "missing argument";
    // With maxPositional 1 and words "a" and "b", the fault names 'b'; kAnyCount can never be
    // exceeded.
    if (words.size() > syntax.maxPositional)
        return "unexpected argument '" + words[syntax.maxPositional] + "'";
    return {};
}

ParseResult Wrong(std::string fault) { return {Outcome::Wrong, {}, std::move(fault)}; }

ParseResult Help() { return {Outcome::Help, {}, {}}; }

} // namespace

// The transparent comparator of options_ lets a string_view look up the map without building a
// string.
bool Arguments::Has(std::string_view option) const { return options_.find(option) != options_.end(); }

const std::string& Arguments::Value(std::string_view option) const
{
    const std::vector<std::string>& values = Values(option);
    return values.empty() ? kNoValue : values.front();
}

const std::vector<std::string>& Arguments::Values(std::string_view option) const
{
    const auto found = options_.find(option);
    return found == options_.end() ? kNoValues : found->second;
}

// Does nothing for an option not given; one given always has at least one value, since Add creates
// its vector with a value.
void Arguments::SetValue(std::string_view option, std::string value)
{
    const auto found = options_.find(option);
    if (found != options_.end())
        found->second.front() = std::move(value);
}

void Arguments::Add(std::string_view option, std::string value)
{
    const auto found = options_.find(option);
    if (found == options_.end())
        options_.emplace(std::string(option), std::vector<std::string>{std::move(value)});
    else
        found->second.push_back(std::move(value));
}

void Arguments::SetUsage(std::string caller, std::string usage)
{
    caller_ = std::move(caller);
    usage_ = std::move(usage);
}

// Uses the caller and usage stored by SetUsage; before that call both are empty.
int Arguments::UsageFault(std::string_view reason) const { return SetUsageFault(caller_, usage_, reason); }

ParseResult Parse(const std::vector<std::string>& words, const Syntax& syntax)
{
    ParseResult result;
    Arguments& args = result.arguments;
    // With ownWords set, options end before the first word, so every word, help words included, is
    // positional.
    bool optionsEnded = syntax.ownWords;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded) {
            args.AddPositional(word);
            continue;
        }
        // Help is honoured only while options are still read; after "--", or after the first plain
        // word with optionsFirst, "--help" is a positional word.
        if (IsHelpOption(word, syntax.style))
            return Help();
        if (syntax.style == Style::Long && word == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionWord split = SplitOptionWord(word, syntax.style);
        const Option* option = FindOption(syntax, split.name);
        // An unknown word that looks like an option fails the parse instead of becoming
        // positional.
        if (!option && LooksLikeOption(word, syntax.style))
            return Wrong("unknown option " + Named(split.name));
        if (!option) {
            args.AddPositional(word);
            optionsEnded = syntax.optionsFirst;
            continue;
        }
        if (!option->repeatable && args.Has(option->name))
            return Wrong(Named(option->name) + " is given twice");
        if (option->value.empty() && split.value)
            return Wrong(Named(option->name) + " takes no value");
        // A value-taking option as the last word has nothing to take.
        if (!option->value.empty() && !split.value && i + 1 == words.size())
            return Wrong(Named(option->name) + " needs a value");
        if (option->value.empty())
            args.Add(option->name, {});
        else
            args.Add(option->name, split.value ? std::string(*split.value) : words[++i]);
    }
    // Combination and count checks run after all words are read, so the order options were given
    // in does not matter.
    if (std::string fault = OptionsFault(syntax, args); !fault.empty())
        return Wrong(std::move(fault));
    if (std::string fault = PositionalFault(syntax, args); !fault.empty())
        return Wrong(std::move(fault));
    return result;
}

std::string Form(std::string_view name, std::string_view synopsis)
{
    return synopsis.empty() ? std::string(name) : std::string(name) + " " + std::string(synopsis);
}

std::string CommandUsage(std::string_view program, std::string_view form, std::string_view notes)
{
    return "usage: " + std::string(program) + " " + std::string(form) + "\n" + std::string(notes);
}

std::string ListedLines(std::span<const ListedCommand> commands)
{
    // Width comes only from commands that have a summary. With forms "scan" and "connect NAME",
    // both with summaries, width is 12 and "scan" gets 10 spaces before its summary.
    std::size_t width = 0;
    for (const ListedCommand& command : commands)
        if (!command.summary.empty())
            width = std::max(width, command.form.size());
    std::string text;
    for (const ListedCommand& command : commands) {
        text += "  " + command.form;
        if (!command.summary.empty())
            text += std::string(width - command.form.size() + 2, ' ') + std::string(command.summary);
        text += "\n";
    }
    return text;
}

std::string SetUsage(std::string_view program, std::span<const ListedCommand> commands, std::string_view notes)
{
    return "usage: " + std::string(program) + " COMMAND [ARGS]\n\ncommands:\n" + ListedLines(commands)
        + std::string(notes);
}

// Takes the bare word "help" too, which IsHelpOption does not, but not "-?".
bool IsHelpWord(std::string_view word) { return word == "--help" || word == "-h" || word == "help" || word == "/?"; }

bool MentionsHelp(const std::vector<std::string>& words)
{
    return std::any_of(words.begin(), words.end(), [](const std::string& word) {
        // Checks both styles, so "/?" counts even for a command written in Long style.
        return IsHelpOption(word, Style::Long) || IsHelpOption(word, Style::Switch);
    });
}

int SetUsageFault(std::string_view program, const std::string& usage, std::string_view reason)
{
    std::fputs(usage.c_str(), stderr);
    if (!reason.empty())
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
                     static_cast<int>(reason.size()), reason.data());
    return kUsage;
}

Invocation Invoke(const std::string& caller, const std::string& usage, const Syntax& syntax,
                  const std::vector<std::string>& words)
{
    ParseResult parsed = Parse(words, syntax);
    // The usage is stored before the outcome is examined, so the returned arguments can later
    // report their own usage fault.
    parsed.arguments.SetUsage(caller, usage);
    switch (parsed.outcome) {
    case Outcome::Help: std::fputs(usage.c_str(), stdout); return {std::nullopt, kSuccess};
    case Outcome::Wrong: return {std::nullopt, parsed.arguments.UsageFault(parsed.fault)};
    case Outcome::Parsed: break;
    }
    return {std::move(parsed.arguments), kSuccess};
}

Invocation Invoke(std::string_view program, std::string_view name, std::string_view synopsis, const Syntax& syntax,
                  std::string_view notes, const std::vector<std::string>& words)
{
    // The caller becomes "PROGRAM NAME", which begins any reason line.
    return Invoke(std::string(program) + " " + std::string(name), CommandUsage(program, Form(name, synopsis), notes),
                  syntax, words);
}

int Run(const CommandSet& set, const std::vector<std::string>& words)
{
    const Selection<Handler> selection = Select(set, words);
    // Select leaves command null whenever no arguments were returned, so the dereference happens
    // only for a parsed command; otherwise the exit code Select chose is returned.
    return selection.command ? selection.command->run(*selection.invocation.arguments) : selection.invocation.exit;
}

int RunCommand(std::string_view program, const Command& command, const std::vector<std::string>& words,
               std::string_view notes)
{
    const Invocation invocation = Invoke(program, command.name, command.synopsis, command.syntax, notes, words);
    // Without a command set, help and wrong words are handled by Invoke alone, and the handler
    // runs only on parsed arguments.
    return invocation.arguments ? command.run(*invocation.arguments) : invocation.exit;
}

} // namespace cli
