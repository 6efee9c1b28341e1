/*
 * Turns JSON text into a Scenario or a Network, checking every field and stopping at the first
 * problem with a message that names its path, such as "networks[2].channel". Each object is
 * wrapped in a Fields reader. The section parsers ask it for each known field with a fallback, and
 * its RejectUnknown call, made last, fails on any key that was never asked for. Problems are
 * thrown as FieldError through the nested parsers and caught once in ParseWith, which also turns
 * JSON syntax and type errors into the same one-line error text. The public entry points return
 * std::nullopt on failure.
 */
#include "sim/ScenarioParser.h"

#include "sim/CountryDomains.h"
#include "sim/ZeroConfigService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>

namespace sim {

namespace {

using nlohmann::json;

// A field that is wrong; caught at the top and turned into the error line.
struct FieldError {
    // The full "path: problem" line. It has its own type so ParseWith can tell field problems
    // apart from the library's exceptions.
    std::string message;
};

// Every check ends through here, so parsing stops at the first bad field and the exception unwinds
// past every partly built result.
[[noreturn]] void Fail(const std::string& where, const std::string& what)
{
    throw FieldError{where + ": " + what};
}

// Used in "not <type>" messages. Integers and fractions are told apart, and the library's type
// word gets "an" before array or object, so a list gives "an array" and true gives "a boolean".
std::string TypeName(const json& value)
{
    if (value.is_number_integer())
        return "an integer";
    if (value.is_number_float())
        return "a fractional number";
    const std::string name = value.type_name();
    return (name.front() == 'a' || name.front() == 'o' ? "an " : "a ") + name;
}

// The fields of one JSON object: typed reads with defaults, and a final check
// that the object holds nothing else (a misspelt field is an error, not a no-op).
class Fields {
public:
    // Holds a reference to the JSON object, so a Fields must not outlive the value it reads. The
    // root has an empty path, so a root that is not an object is reported as "scenario".
    Fields(const json& object, std::string path) : object_(object), path_(std::move(path))
    {
        if (!object_.is_object())
            Fail(path_.empty() ? "scenario" : path_, "must be an object, not " + TypeName(object_));
    }

    // Builds the dotted path for messages: path "adapter" and name "mac" give "adapter.mac". At
    // the root the bare name is used.
    std::string Where(const std::string& name) const { return path_.empty() ? name : path_ + "." + name; }

    // Records the name as known even when it is absent, so every field a parser asks about,
    // present or not, is exempt from RejectUnknown. Returns a pointer into the object, or null
    // when the key is absent.
    const json* Find(const std::string& name)
    {
        known_.insert(name);
        const auto found = object_.find(name);
        return found == object_.end() ? nullptr : &*found;
    }

    // Fails with "is missing" when absent, so the caller always gets a value.
    const json& Required(const std::string& name)
    {
        const json* value = Find(name);
        if (!value)
            Fail(Where(name), "is missing");
        return *value;
    }

    // Absent gives std::nullopt. A value that is present but not a string fails, so a wrong type
    // is never quietly replaced by the fallback.
    std::optional<std::string> OptionalText(const std::string& name)
    {
        const json* value = Find(name);
        if (!value)
            return std::nullopt;
        return TextOf(*value, Where(name));
    }

    std::string Text(const std::string& name, const std::string& fallback)
    {
        return OptionalText(name).value_or(fallback);
    }

    // Only JSON true or false is accepted; 1 or "yes" fail rather than being converted.
    bool Flag(const std::string& name, bool fallback)
    {
        const json* value = Find(name);
        if (!value)
            return fallback;
        if (!value->is_boolean())
            Fail(Where(name), "must be true or false, not " + TypeName(*value));
        return value->get<bool>();
    }

    std::optional<std::int64_t> OptionalInteger(const std::string& name, std::int64_t min, std::int64_t max)
    {
        const json* value = Find(name);
        if (!value)
            return std::nullopt;
        return IntegerOf(*value, Where(name), min, max);
    }

    // Static so that list items, which have no field name of their own, can be checked under an
    // indexed path such as "rates[3]".
    static std::string TextOf(const json& value, const std::string& where)
    {
        if (!value.is_string())
            Fail(where, "must be a text, not " + TypeName(value));
        return value.get<std::string>();
    }

    // Fractions fail even when whole, such as 6.0. An unsigned value above the int64 maximum is
    // clamped to that maximum instead of being read as a negative number, so it reaches the range
    // check and fails there: 18446744073709551615 is reported as 9223372036854775807 outside
    // min..max.
    static std::int64_t IntegerOf(const json& value, const std::string& where, std::int64_t min, std::int64_t max)
    {
        if (!value.is_number_integer())
            Fail(where, "must be an integer, not " + TypeName(value));
        const bool tooLarge = value.is_number_unsigned()
            && value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        const std::int64_t number = tooLarge ? std::numeric_limits<std::int64_t>::max() : value.get<std::int64_t>();
        if (number < min || number > max)
            Fail(where, std::to_string(number) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
        return number;
    }

    // Must run after all reads of the object. Any key not passed to Find by then is reported, so a
    // misspelt "chanel" fails instead of being ignored.
    void RejectUnknown() const
    {
        for (const auto& item : object_.items())
            if (!known_.count(item.key()))
                Fail(Where(item.key()), "is not a known field");
    }

private:
    const json& object_;
    std::string path_;
    std::set<std::string> known_;
};

// One of a fixed set of words.
template <typename T>
T Choice(Fields& fields, const std::string& name, std::initializer_list<std::pair<const char*, T>> choices, T fallback)
{
    // Absent gives the fallback. A text that matches no word fails, listing the allowed words in
    // the given order, e.g. "is not one of a, b, g". Comparison is exact, so "G" fails.
    const std::optional<std::string> text = fields.OptionalText(name);
    if (!text)
        return fallback;
    std::string allowed;
    for (const auto& [word, value] : choices) {
        if (*text == word)
            return value;
        allowed += std::string(allowed.empty() ? "" : ", ") + word;
    }
    Fail(fields.Where(name), "\"" + *text + "\" is not one of " + allowed);
}

// Two hex digits per byte, in either case. An odd length or a non-hex character gives false, and
// an empty text gives true with no bytes. The output is cleared first, so on false it may hold the
// bytes read before the bad pair.
bool ParseHexBytes(const std::string& text, std::string& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i])) || !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
            return false;
        // stoi only ever sees two hex digits that were already checked, so it cannot throw here.
        bytes.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return true;
}

bool ParseIpv4(const std::string& text, std::uint32_t& address)
{
    unsigned parts[4];
    char tail = 0;
    if (std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4
        || std::count(text.begin(), text.end(), '.') != 3 || !std::isdigit(static_cast<unsigned char>(text.front())))
        return false;
    address = 0;
    for (unsigned part : parts) {
        if (part > 255)
            return false;
        address = address << 8 | part;
    }
    return true;
}

// Absent leaves the fallback; a given value must parse as a MAC or fail. The result alone does not
// tell the caller whether the field was given.
MacAddress MacField(Fields& fields, const std::string& name, const MacAddress& fallback)
{
    const std::optional<std::string> text = fields.OptionalText(name);
    MacAddress mac = fallback;
    if (text && !ScenarioParser::ParseMac(*text, mac))
        Fail(fields.Where(name), "\"" + *text + "\" is not a MAC address like 00:11:22:33:44:55");
    return mac;
}

// A non-string value and a badly formed address both fail under the same path.
std::uint32_t Ipv4Of(const json& value, const std::string& where)
{
    const std::string text = Fields::TextOf(value, where);
    std::uint32_t address = 0;
    if (!ParseIpv4(text, address))
        Fail(where, "\"" + text + "\" is not an IPv4 address");
    return address;
}

// --- adapter -------------------------------------------------------------

bool IsBracedUpperGuid(const std::string& text)
{
    // Thirty-two upper-case hex digits in 8-4-4-4-12 groups inside braces. Lower-case hex digits
    // fail.
    static const std::string shape = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool fits = shape[i] == 'X' ? std::isdigit(c) || (c >= 'A' && c <= 'F') : c == shape[i];
        if (!fits)
            return false;
    }
    return true;
}

// One to 64 letters, digits, '_', '-' or '.', so neither spaces nor path separators can appear.
bool IsPlainName(const std::string& text)
{
    return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.';
    });
}

// Parses "a.b.c.d" with each part 0..65535. Parts are copied before the range check, but any part
// over 0xFFFF fails, so a truncated version is never returned. The trailing %c rejects
// "1.2.3.4.5".
FileVersion VersionField(Fields& fields, const FileVersion& fallback)
{
    const std::optional<std::string> text = fields.OptionalText("driverVersion");
    if (!text)
        return fallback;
    unsigned parts[4];
    char tail = 0;
    FileVersion version{};
    const bool shaped = std::sscanf(text->c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) == 4
        && std::isdigit(static_cast<unsigned char>(text->front()));
    for (int i = 0; shaped && i < 4; ++i)
        version[i] = static_cast<std::uint16_t>(parts[i]);
    if (!shaped || std::any_of(parts, parts + 4, [](unsigned part) { return part > 0xFFFF; }))
        Fail(fields.Where("driverVersion"), "\"" + *text + "\" is not a version like 1.2.3.4 (parts up to 65535)");
    return version;
}

std::chrono::year_month_day DateField(Fields& fields, const std::chrono::year_month_day& fallback)
{
    const std::optional<std::string> text = fields.OptionalText("driverDate");
    if (!text)
        return fallback;
    int year = 0;
    unsigned month = 0, day = 0;
    char tail = 0;
    // Exactly ten characters in YYYY-MM-DD form. Because of the length check, sscanf must stop
    // after the day and return exactly 3.
    if (text->size() != 10 || std::sscanf(text->c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &tail) != 3)
        Fail(fields.Where("driverDate"), "\"" + *text + "\" is not a date like 2004-06-15");
    const std::chrono::year_month_day parsed{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    // ok() rejects impossible days, so "2003-02-29" fails while "2004-02-29" passes. Years outside
    // 1980..2099 fail as well.
    if (!parsed.ok() || year < 1980 || year > 2099)
        Fail(fields.Where("driverDate"), "\"" + *text + "\" is not a date between 1980 and 2099");
    return parsed;
}

// A given list replaces the default entirely rather than adding to it: ["b","g"] gives kMode11b |
// kMode11g with no 11a. Repeated words are harmless because the bits are ORed, and an empty list
// fails.
unsigned CapabilitiesField(Fields& fields, unsigned fallback)
{
    const json* list = fields.Find("capabilities");
    if (!list)
        return fallback;
    const std::string where = fields.Where("capabilities");
    if (!list->is_array() || list->empty())
        Fail(where, "must be a non-empty list of \"a\", \"b\", \"g\", \"turbo-a\", \"turbo-g\"");
    static const std::pair<const char*, unsigned> modes[] = {
        {"a", kMode11a}, {"b", kMode11b}, {"g", kMode11g}, {"turbo-a", kModeTurboA}, {"turbo-g", kModeTurboG}};
    unsigned bits = 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string item = Fields::TextOf((*list)[i], where + "[" + std::to_string(i) + "]");
        const auto found = std::find_if(std::begin(modes), std::end(modes), [&](const auto& mode) { return item == mode.first; });
        if (found == std::end(modes))
            Fail(where + "[" + std::to_string(i) + "]", "\"" + item + "\" is not one of a, b, g, turbo-a, turbo-g");
        bits |= found->second;
    }
    return bits;
}

// Starts from the AdapterSettings defaults, so every field is optional. Each given field is
// checked right after it is read.
AdapterSettings ParseAdapter(const json& object)
{
    Fields fields(object, "adapter");
    AdapterSettings adapter;
    adapter.mac = MacField(fields, "mac", adapter.mac);
    // Bit 0 of the first byte marks a group address, so 01:00:5E:00:00:01 fails. The all-zero
    // address fails too.
    if (adapter.mac[0] & 1 || adapter.mac == MacAddress{})
        Fail(fields.Where("mac"), "the adapter's own address must be a non-zero unicast address");
    adapter.country = fields.Text("country", adapter.country);
    if (adapter.country.size() != 2 || !std::isupper(static_cast<unsigned char>(adapter.country[0]))
        || !std::isupper(static_cast<unsigned char>(adapter.country[1])))
        Fail(fields.Where("country"), "\"" + adapter.country + "\" is not a two-letter upper-case country code");
    // The right form is not enough: the code must also map to a regulatory domain through
    // RegulatoryDomainOf(CountryCodeOf(...)), or it fails.
    if (!RegulatoryDomainOf(CountryCodeOf(adapter.country)))
        Fail(fields.Where("country"), "\"" + adapter.country + "\" is not a country the adapter knows");
    adapter.domainDesc = fields.Text("domainDesc", adapter.domainDesc);
    adapter.model = fields.Text("model", adapter.model);
    // Only the one model value is accepted.
    if (adapter.model != "MX-10")
        Fail(fields.Where("model"), "\"" + adapter.model + "\" is not a simulated model (only \"MX-10\")");
    adapter.instance = fields.Text("instance", adapter.instance);
    if (adapter.instance.size() != 4 || !std::all_of(adapter.instance.begin(), adapter.instance.end(), [](unsigned char c) { return std::isdigit(c); }))
        Fail(fields.Where("instance"), "\"" + adapter.instance + "\" is not four digits like 0007");
    adapter.guid = fields.Text("guid", adapter.guid);
    if (!IsBracedUpperGuid(adapter.guid))
        Fail(fields.Where("guid"), "\"" + adapter.guid + "\" is not a braced upper-case GUID like {7A3C5E21-94B0-4D6F-8E12-3B5D9C0A4F68}");
    adapter.driverDesc = fields.Text("driverDesc", adapter.driverDesc);
    if (adapter.driverDesc.empty())
        Fail(fields.Where("driverDesc"), "must not be empty");
    adapter.driverFile = fields.Text("driverFile", adapter.driverFile);
    if (!IsPlainName(adapter.driverFile))
        Fail(fields.Where("driverFile"), "\"" + adapter.driverFile + "\" is not a plain file name");
    adapter.serviceName = fields.Text("serviceName", adapter.serviceName);
    if (!IsPlainName(adapter.serviceName))
        Fail(fields.Where("serviceName"), "\"" + adapter.serviceName + "\" is not a plain service name");
    adapter.driverVersion = VersionField(fields, adapter.driverVersion);
    adapter.driverDate = DateField(fields, adapter.driverDate);
    adapter.associationInfo = fields.Flag("associationInfo", adapter.associationInfo);
    // Accepts the full unsigned 32-bit range, so the cast keeps every bit that passed the range
    // check.
    adapter.configurationVersion = static_cast<std::uint32_t>(
        fields.OptionalInteger("configurationVersion", 0, 0xFFFFFFFF).value_or(adapter.configurationVersion));
    adapter.capabilities = CapabilitiesField(fields, adapter.capabilities);
    fields.RejectUnknown();
    return adapter;
}

DhcpRange ParseDhcp(const json& object)
{
    Fields fields(object, "dhcp");
    DhcpRange dhcp;
    dhcp.first = Ipv4Of(fields.Required("first"), fields.Where("first"));
    dhcp.last = Ipv4Of(fields.Required("last"), fields.Where("last"));
    if (dhcp.last < dhcp.first)
        Fail(fields.Where("last"), "comes before dhcp.first");
    const json* netmask = fields.Find("netmask");
    dhcp.netmask = netmask ? Ipv4Of(*netmask, fields.Where("netmask")) : 0xFFFFFF00;
    const json* gateway = fields.Find("gateway");
    dhcp.gateway = gateway ? Ipv4Of(*gateway, fields.Where("gateway")) : 0;
    if (const json* dns = fields.Find("dns")) {
        if (!dns->is_array())
            Fail(fields.Where("dns"), "must be a list of IPv4 addresses");
        for (std::size_t i = 0; i < dns->size(); ++i)
            dhcp.dns.push_back(Ipv4Of((*dns)[i], fields.Where("dns") + "[" + std::to_string(i) + "]"));
    }
    fields.RejectUnknown();
    return dhcp;
}

TrafficRates ParseTraffic(const json& object)
{
    constexpr std::int64_t kMaxBytesPerSecond = 100'000'000;
    Fields fields(object, "traffic");
    TrafficRates traffic;
    // Each rate is optional and 0 is allowed. tx and rx are capped at 100,000,000 bytes per second
    // and errorsPerMinute at 60000.
    const auto rate = [&fields](const char* name, std::uint64_t fallback, std::int64_t max) {
        return static_cast<std::uint64_t>(fields.OptionalInteger(name, 0, max).value_or(static_cast<std::int64_t>(fallback)));
    };
    traffic.txBytesPerSecond = rate("txBytesPerSecond", traffic.txBytesPerSecond, kMaxBytesPerSecond);
    traffic.rxBytesPerSecond = rate("rxBytesPerSecond", traffic.rxBytesPerSecond, kMaxBytesPerSecond);
    traffic.errorsPerMinute = rate("errorsPerMinute", traffic.errorsPerMinute, 60000);
    fields.RejectUnknown();
    return traffic;
}

// --- networks ------------------------------------------------------------

bool Is24GHz(std::uint32_t frequencyKhz) { return frequencyKhz < 3000000; }

// Returns 0 for a channel with no mapping. Channel 6 gives 2407000 + 30000 = 2437000 kHz and
// channel 36 gives 5000000 + 180000 = 5180000 kHz. Channel 14 is a special case at 2484000 kHz.
std::uint32_t ChannelFrequencyKhz(std::int64_t channel)
{
    if (channel == 14)
        return 2484000;
    if (channel >= 1 && channel <= 13)
        return static_cast<std::uint32_t>(2407000 + 5000 * channel);
    if (channel >= 34 && channel <= 165)
        return static_cast<std::uint32_t>(5000000 + 5000 * channel);
    return 0;
}

// Both fields are looked up before either is checked, so both count as known, and exactly one must
// be given. Channels 1..199 pass IntegerOf, but 15..33 and 166..199 then fail through the zero
// result. A frequency in kHz must fall in 2400000..2500000 or 4900000..6000000.
std::uint32_t FrequencyField(Fields& fields)
{
    const json* channel = fields.Find("channel");
    const json* frequency = fields.Find("frequency");
    if (channel && frequency)
        Fail(fields.Where("frequency"), "give either channel or frequency, not both");
    if (channel) {
        const std::int64_t number = Fields::IntegerOf(*channel, fields.Where("channel"), 1, 199);
        const std::uint32_t khz = ChannelFrequencyKhz(number);
        if (khz == 0)
            Fail(fields.Where("channel"), std::to_string(number) + " is not a 2.4 GHz (1-14) or 5 GHz (34-165) channel");
        return khz;
    }
    if (!frequency)
        Fail(fields.Where("channel"), "is missing (give channel or frequency in kHz)");
    const std::int64_t khz = Fields::IntegerOf(*frequency, fields.Where("frequency"), 0, 0xFFFFFFFF);
    if (!(khz >= 2400000 && khz <= 2500000) && !(khz >= 4900000 && khz <= 6000000))
        Fail(fields.Where("frequency"), std::to_string(khz) + " kHz is not in the 2.4 GHz or 5 GHz band");
    return static_cast<std::uint32_t>(khz);
}

// With no band given, a 2.4 GHz frequency becomes G and a 5 GHz one becomes A. A given band must
// match the frequency's side, b or g on 2.4 GHz and a on 5 GHz, so channel 36 with "g" fails.
Band BandField(Fields& fields, std::uint32_t frequencyKhz)
{
    const Band natural = Is24GHz(frequencyKhz) ? Band::G : Band::A;
    const Band band = Choice<Band>(fields, "band", {{"a", Band::A}, {"b", Band::B}, {"g", Band::G}}, natural);
    if ((band == Band::A) != (natural == Band::A))
        Fail(fields.Where("band"), std::string("does not fit the ") + (natural == Band::A ? "5" : "2.4") + " GHz channel");
    return band;
}

// Rates are in 500 kbit/s units, so 2 is 1 Mbit/s and 108 is 54 Mbit/s. G lists the B rates first,
// then the A rates.
std::vector<std::uint8_t> DefaultRates(Band band)
{
    switch (band) {
    case Band::B: return {2, 4, 11, 22};
    case Band::G: return {2, 4, 11, 22, 12, 18, 24, 36, 48, 72, 96, 108};
    case Band::A: return {12, 18, 24, 36, 48, 72, 96, 108};
    }
    return {};
}

// A given list replaces the defaults and keeps its own order. It may hold 1 to 16 entries, and
// each rate is 1..127, so the byte cast keeps its value.
std::vector<std::uint8_t> RatesField(Fields& fields, Band band)
{
    const json* list = fields.Find("rates");
    if (!list)
        return DefaultRates(band);
    const std::string where = fields.Where("rates");
    if (!list->is_array() || list->empty() || list->size() > 16)
        Fail(where, "must be a list of 1 to 16 rates in 500 kbit/s units");
    std::vector<std::uint8_t> rates;
    for (std::size_t i = 0; i < list->size(); ++i)
        rates.push_back(static_cast<std::uint8_t>(Fields::IntegerOf((*list)[i], where + "[" + std::to_string(i) + "]", 1, 127)));
    return rates;
}

// Exactly one of ssid (taken as is) and ssidHex (raw bytes) must be given, and the result is at
// most 32 bytes. ssidLength is stored apart from the name and may claim any 32-bit length, even
// one that does not match it.
void NameFields(Fields& fields, Network& network)
{
    const std::optional<std::string> text = fields.OptionalText("ssid");
    const std::optional<std::string> hex = fields.OptionalText("ssidHex");
    if (text && hex)
        Fail(fields.Where("ssidHex"), "give either ssid or ssidHex, not both");
    // The hex form is decoded straight into network.ssid. A given ssid overwrites it only when
    // ssidHex is absent, since giving both has already failed.
    if (hex && !ParseHexBytes(*hex, network.ssid))
        Fail(fields.Where("ssidHex"), "\"" + *hex + "\" is not an even number of hexadecimal digits");
    if (text)
        network.ssid = *text;
    if (!text && !hex)
        Fail(fields.Where("ssid"), "is missing");
    if (network.ssid.size() > 32)
        Fail(fields.Where(hex ? "ssidHex" : "ssid"), "is longer than 32 bytes (ssidLength can make a longer claim)");
    if (const auto length = fields.OptionalInteger("ssidLength", 0, 0xFFFFFFFF))
        network.ssidLength = static_cast<std::uint32_t>(*length);
    network.hidden = fields.Flag("hidden", false);
}

// The fields that belong to one kind of security only.
void RejectForeign(Fields& fields, const char* name, bool allowed, const char* owner)
{
    // Find also marks the field known, so an allowed field is read normally later and
    // RejectUnknown does not flag it.
    if (!allowed && fields.Find(name))
        Fail(fields.Where(name), std::string("only applies to ") + owner + " networks");
}

// Needs network.mode to be set already, for the ad-hoc cipher check. Security defaults to open,
// and a field that belongs to another security kind fails instead of being ignored.
void SecurityFields(Fields& fields, Network& network)
{
    network.security = Choice<Security>(fields, "security",
                                        {{"open", Security::Open}, {"wep", Security::Wep}, {"wpa-psk", Security::WpaPsk},
                                         {"wpa-8021x", Security::Wpa8021X}},
                                        Security::Open);
    RejectForeign(fields, "wepKey", network.security == Security::Wep, "\"wep\"");
    RejectForeign(fields, "passphrase", network.security == Security::WpaPsk, "\"wpa-psk\"");
    RejectForeign(fields, "cipher", network.IsWpa(), "WPA");
    RejectForeign(fields, "akm", network.IsWpa(), "WPA");
    if (network.security == Security::Wep) {
        const std::string hex = Fields::TextOf(fields.Required("wepKey"), fields.Where("wepKey"));
        // Hex lengths 10, 26, 32 and 58 give keys of 5, 13, 16 and 29 bytes.
        if (!ParseHexBytes(hex, network.wepKey) || (hex.size() != 10 && hex.size() != 26 && hex.size() != 32 && hex.size() != 58))
            Fail(fields.Where("wepKey"), "must be 10, 26, 32 or 58 hexadecimal digits (40, 104, 128 or 232 bits)");
    }
    if (network.security == Security::WpaPsk) {
        network.passphrase = Fields::TextOf(fields.Required("passphrase"), fields.Where("passphrase"));
        // Length counts the bytes of the JSON string, so a multibyte character counts more than
        // once.
        if (network.passphrase.size() < 8 || network.passphrase.size() > 63)
            Fail(fields.Where("passphrase"), "must be 8 to 63 characters");
    }
    if (!network.IsWpa())
        return;
    network.cipher = Choice<Cipher>(fields, "cipher", {{"tkip", Cipher::Tkip}, {"aes", Cipher::Aes}, {"tkip+aes", Cipher::TkipAes}},
                                    Cipher::Tkip);
    if (network.mode == NetworkMode::AdHoc && network.cipher == Cipher::TkipAes)
        Fail(fields.Where("cipher"), "an ad-hoc cell has one cipher: \"tkip\" or \"aes\"");
    // The default suite follows the security kind: wpa-psk gets kAkmPsk and wpa-8021x gets
    // kAkm8021X. A given akm list replaces that default, so a wpa-psk network can offer 8021x
    // alone or both. Repeats are ORed and change nothing.
    network.akm = network.security == Security::WpaPsk ? kAkmPsk : kAkm8021X;
    if (const json* akm = fields.Find("akm")) {
        const std::string where = fields.Where("akm");
        if (!akm->is_array() || akm->empty())
            Fail(where, "must be a non-empty list of \"psk\", \"8021x\"");
        network.akm = 0;
        for (std::size_t i = 0; i < akm->size(); ++i) {
            const std::string item = Fields::TextOf((*akm)[i], where + "[" + std::to_string(i) + "]");
            if (item != "psk" && item != "8021x")
                Fail(where + "[" + std::to_string(i) + "]", "\"" + item + "\" is not one of psk, 8021x");
            network.akm |= item == "psk" ? kAkmPsk : kAkm8021X;
        }
    }
}

// The order of reads matters: mode is set before SecurityFields, the frequency before the band,
// and the band before the default rates.
Network ParseNetworkObject(const json& object, const std::string& path)
{
    Fields fields(object, path);
    Network network;
    NameFields(fields, network);
    network.bssid = MacField(fields, "bssid", network.bssid);
    // MacField runs first so that a malformed bssid is reported by its form. The presence check
    // comes afterwards because MacField keeps the all-zero fallback without complaint when the
    // field is absent.
    if (!fields.Find("bssid"))
        Fail(fields.Where("bssid"), "is missing");
    network.mode = Choice<NetworkMode>(fields, "mode", {{"infrastructure", NetworkMode::Infrastructure}, {"adhoc", NetworkMode::AdHoc}},
                                       NetworkMode::Infrastructure);
    network.frequencyKhz = FrequencyField(fields);
    network.band = BandField(fields, network.frequencyKhz);
    network.rates = RatesField(fields, network.band);
    // signal is in dBm from -200 to 0 and defaults to -50.
    network.signalDbm = static_cast<int>(fields.OptionalInteger("signal", -200, 0).value_or(network.signalDbm));
    SecurityFields(fields, network);
    fields.RejectUnknown();
    return network;
}

// The accepted words and their mapping come from ParseZeroConfigState, and the error message lists
// kZeroConfigStateWords.
ZeroConfigState ZeroConfigField(Fields& fields, ZeroConfigState fallback)
{
    const std::optional<std::string> text = fields.OptionalText("zeroConfig");
    if (!text)
        return fallback;
    const std::optional<ZeroConfigState> state = ParseZeroConfigState(*text);
    if (!state)
        Fail(fields.Where("zeroConfig"), "\"" + *text + "\" is not one of " + kZeroConfigStateWords);
    return *state;
}

// Every section is optional and an absent one keeps Scenario's defaults, so {} gives the default
// adapter settings with no networks. The root's path is empty, so top-level messages name bare
// fields.
Scenario ParseScenarioObject(const json& root)
{
    Fields fields(root, "");
    Scenario scenario;
    if (const json* adapter = fields.Find("adapter"))
        scenario.adapter = ParseAdapter(*adapter);
    if (const json* dhcp = fields.Find("dhcp"))
        scenario.dhcp = ParseDhcp(*dhcp);
    if (const json* traffic = fields.Find("traffic"))
        scenario.traffic = ParseTraffic(*traffic);
    if (const json* networks = fields.Find("networks")) {
        if (!networks->is_array())
            Fail("networks", "must be a list, not " + TypeName(*networks));
        // Each item's path carries its index, so the first bad network is reported as
        // networks[i].field.
        for (std::size_t i = 0; i < networks->size(); ++i)
            scenario.networks.push_back(ParseNetworkObject((*networks)[i], "networks[" + std::to_string(i) + "]"));
    }
    scenario.zeroConfig = ZeroConfigField(fields, scenario.zeroConfig);
    fields.RejectUnknown();
    return scenario;
}

// nlohmann's message without its "[json.exception.parse_error.101] " tag.
std::string ParseErrorText(const json::parse_error& error)
{
    const std::string text = error.what();
    const std::size_t tagEnd = text.find("] ");
    // If no "] " is found, the message is kept whole.
    return tagEnd == std::string::npos ? text : text.substr(tagEnd + 2);
}

// build runs inside the try, so a FieldError thrown at any depth of the section parsers lands
// here. error is written only on failure.
template <typename T, typename Build>
std::optional<T> ParseWith(const std::string& text, std::string& error, Build build)
{
    try {
        return build(json::parse(text));
    } catch (const json::parse_error& parseError) {
        error = ParseErrorText(parseError);
    } catch (const FieldError& fieldError) {
        error = fieldError.message;
    } catch (const json::exception& other) {
        // Other library exceptions, such as a failed conversion in get, are reported with their
        // full message.
        error = other.what();
    }
    return std::nullopt;
}

} // namespace

std::optional<Scenario> ScenarioParser::Parse(const std::string& text, std::string& error)
{
    return ParseWith<Scenario>(text, error, ParseScenarioObject);
}

// The directory test is needed because opening a directory for reading can succeed on Linux. A
// directory is then reported with EISDIR's text, while a failed open reports errno. The file is
// read whole in binary mode, so its bytes reach the JSON parser unchanged.
std::optional<Scenario> ScenarioParser::Load(const std::filesystem::path& file, std::string& error)
{
    std::error_code ignored;
    std::ifstream in(file, std::ios::binary);
    if (!in || std::filesystem::is_directory(file, ignored)) {
        error = file.string() + ": cannot be read: " + std::strerror(in ? EISDIR : errno);
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::optional<Scenario> scenario = Parse(text, error);
    // Only Parse's errors get the file-name prefix here; the read error above builds its own
    // message.
    if (!scenario)
        error = file.string() + ": " + error;
    return scenario;
}

std::optional<Network> ScenarioParser::ParseNetwork(const std::string& text, std::string& error)
{
    // Uses "network" as the path, so messages read like "network.channel: ...".
    return ParseWith<Network>(text, error, [](const json& object) { return ParseNetworkObject(object, "network"); });
}

// Exactly 17 characters. Byte i starts at offset 3*i, and each of the five separators may be ':'
// or '-' independently, so mixed forms are accepted. Digits may be either case, and mac is written
// only on success.
bool ScenarioParser::ParseMac(const std::string& text, MacAddress& mac)
{
    if (text.size() != 17)
        return false;
    MacAddress parsed{};
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        const char* at = text.c_str() + 3 * i;
        if (!std::isxdigit(static_cast<unsigned char>(at[0])) || !std::isxdigit(static_cast<unsigned char>(at[1])))
            return false;
        if (i + 1 < parsed.size() && at[2] != ':' && at[2] != '-')
            return false;
        parsed[i] = static_cast<std::uint8_t>(std::stoi(std::string(at, 2), nullptr, 16));
    }
    mac = parsed;
    return true;
}

} // namespace sim
