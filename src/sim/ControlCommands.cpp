#include "sim/ControlCommands.h"

#include "sim/ScenarioParser.h"
#include "sim/ZeroConfigService.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace sim {

namespace {

struct Syntax {
    const char* name;
    std::size_t minArguments;
    std::size_t maxArguments;
};

constexpr std::size_t kRestOfLine = 1000000;

constexpr Syntax kCommands[] = {
    {"unplug", 0, 0},         {"plug", 0, 0},       {"restart-device", 0, 0}, {"status", 0, 0}, {"set-signal", 2, 2},
    {"add-network", 1, kRestOfLine}, {"remove-network", 1, 1}, {"fail-oid", 1, 2}, {"delay-oid", 2, 2},
    {"zero-config", 1, 1},
};

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

const Syntax* FindCommand(const std::string& name)
{
    const auto found = std::find_if(std::begin(kCommands), std::end(kCommands), [&](const Syntax& s) { return name == s.name; });
    return found == std::end(kCommands) ? nullptr : &*found;
}

template <typename T>
bool ParseNumber(const std::string& text, T& value, int base = 10)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    return !text.empty() && error == std::errc() && stop == end;
}

std::string Error(const std::string& message) { return "error: " + message; }

bool ParseBssid(const std::string& text, MacAddress& bssid) { return ScenarioParser::ParseMac(text, bssid); }

} // namespace

const char* ControlCommands::Usage()
{
    return "unplug | plug | restart-device | status | set-signal BSSID DBM | add-network JSON | remove-network BSSID"
           " | fail-oid OID [off] | delay-oid OID MS | zero-config absent|stopped|running";
}

bool ControlCommands::IsWellFormed(const std::vector<std::string>& words)
{
    const Syntax* syntax = words.empty() ? nullptr : FindCommand(words.front());
    const std::size_t arguments = words.size() - (words.empty() ? 0 : 1);
    return syntax && arguments >= syntax->minArguments && arguments <= syntax->maxArguments;
}

bool ControlCommands::ParseOid(const std::string& text, std::uint32_t& oid)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    return hex ? ParseNumber(text.substr(2), oid, 16) : ParseNumber(text, oid);
}

ControlAnswer ControlCommands::Execute(const std::string& line)
{
    const std::vector<std::string> words = Words(line);
    if (!IsWellFormed(words))
        return Error("usage: " + std::string(Usage()));
    const std::string& command = words.front();
    if (command == "unplug") {
        plug_.Unplug();
        return "ok";
    }
    std::string error;
    if (command == "plug")
        return plug_.Plug(error) ? "ok" : Error(error);
    if (command == "restart-device")
        return RestartDevice();
    if (command == "status")
        return Status();
    if (command == "set-signal")
        return SetSignal(words);
    if (command == "add-network")
        return AddNetwork(line.substr(line.find("add-network") + std::string("add-network").size()));
    if (command == "remove-network")
        return RemoveNetwork(words);
    if (command == "fail-oid")
        return FailOid(words);
    if (command == "zero-config")
        return SetZeroConfig(words[1]);
    return DelayOid(words);
}

ControlAnswer ControlCommands::RestartDevice()
{
    std::string error;
    if (!plug_.BeginRestart(error))
        return Error(error);
    return ControlAnswer::After(kRestartAbsence, [this] {
        std::string failure;
        return plug_.FinishRestart(failure) ? std::string("ok") : Error(failure);
    });
}

std::string ControlCommands::SetSignal(const std::vector<std::string>& words)
{
    MacAddress bssid{};
    int dbm = 0;
    if (!ParseBssid(words[1], bssid))
        return Error("\"" + words[1] + "\" is not a BSSID like 00:11:22:33:44:55");
    if (!ParseNumber(words[2], dbm) || dbm < -200 || dbm > 0)
        return Error("\"" + words[2] + "\" is not a signal in dBm from -200 to 0");
    return radio_.SetSignal(bssid, dbm) ? "ok" : Error("no network has the BSSID " + words[1]);
}

std::string ControlCommands::AddNetwork(const std::string& json)
{
    std::string error;
    std::optional<Network> network = ScenarioParser::ParseNetwork(json, error);
    if (!network)
        return Error(error);
    radio_.Add(std::move(*network));
    return "ok";
}

std::string ControlCommands::RemoveNetwork(const std::vector<std::string>& words)
{
    MacAddress bssid{};
    if (!ParseBssid(words[1], bssid))
        return Error("\"" + words[1] + "\" is not a BSSID like 00:11:22:33:44:55");
    return radio_.Remove(bssid) ? "ok" : Error("no network has the BSSID " + words[1]);
}

std::string ControlCommands::FailOid(const std::vector<std::string>& words)
{
    std::uint32_t oid = 0;
    if (!ParseOid(words[1], oid))
        return Error("\"" + words[1] + "\" is not an OID (0x hex or decimal)");
    if (words.size() == 3 && words[2] != "off")
        return Error("\"" + words[2] + "\" is not \"off\"");
    faults_.SetFailing(oid, words.size() == 2);
    return "ok";
}

std::string ControlCommands::DelayOid(const std::vector<std::string>& words)
{
    std::uint32_t oid = 0;
    unsigned milliseconds = 0;
    if (!ParseOid(words[1], oid))
        return Error("\"" + words[1] + "\" is not an OID (0x hex or decimal)");
    if (!ParseNumber(words[2], milliseconds) || milliseconds > 600000)
        return Error("\"" + words[2] + "\" is not a delay in milliseconds from 0 to 600000");
    faults_.SetDelay(oid, std::chrono::milliseconds(milliseconds));
    return "ok";
}

std::string ControlCommands::SetZeroConfig(const std::string& word)
{
    const std::optional<ZeroConfigState> state = ParseZeroConfigState(word);
    if (!state)
        return Error("\"" + word + "\" is not one of " + kZeroConfigStateWords);
    return SetZeroConfigState(*state) ? "ok" : Error("the registry refused the service's new state");
}

std::string ControlCommands::Status() const
{
    return "ok plugged=" + std::string(plug_.IsPlugged() ? "yes" : "no") + " networks=" + std::to_string(radio_.Count())
        + " in-range=" + std::to_string(radio_.InRange().size()) + " faults=" + std::to_string(faults_.Count());
}

} // namespace sim
