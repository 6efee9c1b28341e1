/*
 * Interprets control lines for the running simulator. Each line is split into whitespace words,
 * and the first word selects an entry in a static command table. cli::Parse checks the remaining
 * words against that entry's syntax. The entry's member function then runs with the parsed
 * arguments and the raw rest of the line, and answers "ok", "ok " with details, or "error: " with
 * a message. The commands act on the plug, radio and fault objects and on the zero-config service
 * state.
 */
#include "sim/ControlCommands.h"

#include "sim/ScenarioParser.h"
#include "sim/ZeroConfigService.h"

#include <charconv>
#include <sstream>

namespace sim {

namespace {

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The text after the first word, as it stands.
std::string RestOfLine(const std::string& line, std::string_view command)
{
    // This keeps the original spacing, which the word split loses. For example, "add-network
    // {"ssid": "a  b"}" yields " {"ssid": "a  b"}", leading space included.
    return line.substr(line.find(command) + command.size());
}

// Plain words; the first one ends the options, so that a word of a JSON
// text or a negative number is never taken for one.
constexpr cli::Syntax WordCount(std::size_t least, std::size_t most)
{
    // optionsFirst stops option parsing at the first plain word. Every command here starts with a
    // non-dash word such as a BSSID or an OID, so a later "-60" is always positional.
    return {.minPositional = least, .maxPositional = most, .optionsFirst = true};
}

template <typename T>
bool ParseNumber(const std::string& text, T& value, int base = 10)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    // The whole text must be consumed and the value must fit T. "12x", "" and an out-of-range
    // number all fail, and so does "-5" for an unsigned T.
    return !text.empty() && error == std::errc() && stop == end;
}

std::string Error(const std::string& message) { return "error: " + message; }

bool ParseBssid(const std::string& text, MacAddress& bssid) { return ScenarioParser::ParseMac(text, bssid); }

} // namespace

const ControlCommands::CommandSet& ControlCommands::Commands()
{
    // Each entry gives the name, the argument form, the word-count syntax, the member to run and
    // the help text. The counts guarantee the indexing done inside each member. For example,
    // set-signal always has exactly two words.
    static const Command commands[] = {
        {"unplug", "", WordCount(0, 0), &ControlCommands::Unplug, "pull the adapter out"},
        {"plug", "", WordCount(0, 0), &ControlCommands::Plug, "put the adapter back in"},
        {"restart-device", "", WordCount(0, 0), &ControlCommands::RestartDevice,
         "restart the adapter as the host does when its network settings change"},
        {"status", "", WordCount(0, 0), &ControlCommands::Status, "plugged or not, networks, those in range, faults"},
        {"set-signal", "BSSID DBM", WordCount(2, 2), &ControlCommands::SetSignal, "a network's signal strength"},
        {"add-network", "JSON", WordCount(1, cli::kAnyCount), &ControlCommands::AddNetwork,
         "a network as a scenario file gives one"},
        {"remove-network", "BSSID", WordCount(1, 1), &ControlCommands::RemoveNetwork, "take a network away"},
        {"fail-oid", "OID [off]", WordCount(1, 2), &ControlCommands::FailOid,
         "fail the driver's requests for an OID, or no longer"},
        {"delay-oid", "OID MS", WordCount(2, 2), &ControlCommands::DelayOid, "delay the answers to an OID"},
        {"zero-config", "absent|stopped|running", WordCount(1, 1), &ControlCommands::SetZeroConfig,
         "the host's wireless configuration service"},
    };
    static const CommandSet set{"rx40-sim ctl", commands,
                                "\nOID is 0x hexadecimal or decimal; DBM from -200 to 0; MS up to 600000.\n"};
    return set;
}

const char* ControlCommands::Usage()
{
    // The string is built once and kept static, so the pointer returned stays valid for the life
    // of the program.
    static const std::string forms = cli::JoinedForms(Commands(), " | ");
    return forms.c_str();
}

const ControlCommands::Command* ControlCommands::Parse(const std::vector<std::string>& words, cli::Arguments& args)
{
    const Command* command = words.empty() ? nullptr : cli::Find(Commands(), words.front());
    if (!command)
        return nullptr;
    cli::ParseResult parsed = cli::Parse(std::vector<std::string>(words.begin() + 1, words.end()), command->syntax);
    if (parsed.outcome != cli::Outcome::Parsed)
        return nullptr;
    args = std::move(parsed.arguments);
    return command;
}

bool ControlCommands::ParseOid(const std::string& text, std::uint32_t& oid)
{
    // Only a "0x" or "0X" followed by at least one more character is read as base 16, so "0x1A"
    // gives 26. "0x" alone falls to decimal and fails on the 'x'.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    return hex ? ParseNumber(text.substr(2), oid, 16) : ParseNumber(text, oid);
}

ControlAnswer ControlCommands::Execute(const std::string& line)
{
    cli::Arguments args;
    const Command* command = Parse(Words(line), args);
    if (!command)
        return Error("usage: " + std::string(Usage()));
    // Calls the selected member through its pointer. It receives the raw text after the command
    // name alongside the parsed words.
    return (this->*command->run)(args, RestOfLine(line, command->name));
}

ControlAnswer ControlCommands::Unplug(const cli::Arguments&, const std::string&)
{
    plug_.Unplug();
    return "ok";
}

ControlAnswer ControlCommands::Plug(const cli::Arguments&, const std::string&)
{
    std::string error;
    return plug_.Plug(error) ? "ok" : Error(error);
}

ControlAnswer ControlCommands::RestartDevice(const cli::Arguments&, const std::string&)
{
    std::string error;
    if (!plug_.BeginRestart(error))
        return Error(error);
    // The answer is deferred: FinishRestart runs only after kRestartAbsence. The lambda captures
    // this, so this object must outlive that delay.
    return ControlAnswer::After(kRestartAbsence, [this] {
        std::string failure;
        return plug_.FinishRestart(failure) ? std::string("ok") : Error(failure);
    });
}

ControlAnswer ControlCommands::SetSignal(const cli::Arguments& args, const std::string&)
{
    const std::vector<std::string>& words = args.Positional();
    MacAddress bssid{};
    int dbm = 0;
    if (!ParseBssid(words[0], bssid))
        return Error("\"" + words[0] + "\" is not a BSSID like 00:11:22:33:44:55");
    // The bounds are inclusive: -200 and 0 are accepted, while -201 and 1 are refused.
    if (!ParseNumber(words[1], dbm) || dbm < -200 || dbm > 0)
        return Error("\"" + words[1] + "\" is not a signal in dBm from -200 to 0");
    return radio_.SetSignal(bssid, dbm) ? "ok" : Error("no network has the BSSID " + words[0]);
}

// The JSON comes from the raw rest of the line rather than from the split words, so spaces inside
// the JSON survive.
ControlAnswer ControlCommands::AddNetwork(const cli::Arguments&, const std::string& json)
{
    std::string error;
    std::optional<Network> network = ScenarioParser::ParseNetwork(json, error);
    if (!network)
        return Error(error);
    radio_.Add(std::move(*network));
    return "ok";
}

ControlAnswer ControlCommands::RemoveNetwork(const cli::Arguments& args, const std::string&)
{
    const std::string& text = args.Positional().front();
    MacAddress bssid{};
    if (!ParseBssid(text, bssid))
        return Error("\"" + text + "\" is not a BSSID like 00:11:22:33:44:55");
    return radio_.Remove(bssid) ? "ok" : Error("no network has the BSSID " + text);
}

ControlAnswer ControlCommands::FailOid(const cli::Arguments& args, const std::string&)
{
    const std::vector<std::string>& words = args.Positional();
    std::uint32_t oid = 0;
    if (!ParseOid(words[0], oid))
        return Error("\"" + words[0] + "\" is not an OID (0x hex or decimal)");
    // One word turns failing on, a second word "off" turns it off, and any other second word is
    // refused.
    if (words.size() == 2 && words[1] != "off")
        return Error("\"" + words[1] + "\" is not \"off\"");
    faults_.SetFailing(oid, words.size() == 1);
    return "ok";
}

ControlAnswer ControlCommands::DelayOid(const cli::Arguments& args, const std::string&)
{
    const std::vector<std::string>& words = args.Positional();
    std::uint32_t oid = 0;
    unsigned milliseconds = 0;
    if (!ParseOid(words[0], oid))
        return Error("\"" + words[0] + "\" is not an OID (0x hex or decimal)");
    // The delay is parsed as unsigned, so a negative value fails to parse; 600000 ms is the
    // largest accepted.
    if (!ParseNumber(words[1], milliseconds) || milliseconds > 600000)
        return Error("\"" + words[1] + "\" is not a delay in milliseconds from 0 to 600000");
    faults_.SetDelay(oid, std::chrono::milliseconds(milliseconds));
    return "ok";
}

ControlAnswer ControlCommands::SetZeroConfig(const cli::Arguments& args, const std::string&)
{
    const std::string& word = args.Positional().front();
    const std::optional<ZeroConfigState> state = ParseZeroConfigState(word);
    if (!state)
        return Error("\"" + word + "\" is not one of " + kZeroConfigStateWords);
    return SetZeroConfigState(*state) ? "ok" : Error("the registry refused the service's new state");
}

ControlAnswer ControlCommands::Status(const cli::Arguments&, const std::string&)
{
    // The reply reads, for example, "ok plugged=yes networks=3 in-range=1 faults=0"; the client
    // prints it without the leading "ok ".
    return "ok plugged=" + std::string(plug_.IsPlugged() ? "yes" : "no") + " networks=" + std::to_string(radio_.Count())
        + " in-range=" + std::to_string(radio_.InRange().size()) + " faults=" + std::to_string(faults_.Count());
}

} // namespace sim
