// Scenario files: defaults, the demo, and one clear error line for every kind
// of wrong input (naming the field, or the file and position of a JSON error).
#include "TempMachineRoot.h"

#include "sim/DemoScenario.h"
#include "sim/ScenarioParser.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using sim::ScenarioParser;

// Records a failure if the text parses, showing the text, and returns the message for an exact
// comparison.
std::string ErrorOf(const std::string& text)
{
    std::string error;
    EXPECT_FALSE(ScenarioParser::Parse(text, error).has_value()) << text;
    return error;
}

// Splices the given fields after channel into a valid one-network scenario, so they must begin
// with a comma. For example, WithNetwork(R"(, "band": "a")") yields ..."channel": 6, "band":
// "a"}]}.
std::string WithNetwork(const std::string& fields)
{
    return R"({"networks": [{"ssid": "Net", "bssid": "02:00:00:00:00:01", "channel": 6)" + fields + "}]}";
}

// An empty object is valid, and every field takes its default.
TEST(ScenarioParserTest, EmptyScenarioTakesTheAdapterDefaults)
{
    std::string error;
    const auto scenario = ScenarioParser::Parse("{}", error);
    ASSERT_TRUE(scenario) << error;
    EXPECT_EQ("US", scenario->adapter.country);
    EXPECT_EQ("0007", scenario->adapter.instance);
    EXPECT_EQ("RX40MX10.SYS", scenario->adapter.driverFile);
    EXPECT_EQ((FileVersion{1, 2, 3, 4}), scenario->adapter.driverVersion);
    EXPECT_TRUE(scenario->adapter.associationInfo);
    EXPECT_TRUE(scenario->networks.empty());
    // Default traffic is 6000 bytes/s sent, 15000 received and 3 errors a minute.
    EXPECT_EQ(6000u, scenario->traffic.txBytesPerSecond);
    EXPECT_EQ(15000u, scenario->traffic.rxBytesPerSecond);
    EXPECT_EQ(3u, scenario->traffic.errorsPerMinute);
    EXPECT_EQ(sim::ZeroConfigState::Stopped, scenario->zeroConfig);
}

TEST(ScenarioParserTest, ZeroConfigurationServiceStates)
{
    const std::pair<const char*, sim::ZeroConfigState> cases[] = {
        {"absent", sim::ZeroConfigState::Absent}, {"stopped", sim::ZeroConfigState::Stopped}, {"running", sim::ZeroConfigState::Running}};
    for (const auto& [word, state] : cases) {
        std::string error;
        // Builds {"zeroConfig": "<word>"} for each of the three words.
        const auto scenario = ScenarioParser::Parse(std::string(R"({"zeroConfig": ")") + word + "\"}", error);
        ASSERT_TRUE(scenario) << error;
        EXPECT_EQ(state, scenario->zeroConfig) << word;
    }
}

// Only the listed fields replace defaults, and an explicit 0 is kept rather than treated as
// missing.
TEST(ScenarioParserTest, TrafficRatesKeepTheDefaultsOfFieldsLeftOut)
{
    std::string error;
    const auto scenario = ScenarioParser::Parse(R"({"traffic": {"rxBytesPerSecond": 1000000, "errorsPerMinute": 0}})", error);
    ASSERT_TRUE(scenario) << error;
    EXPECT_EQ(6000u, scenario->traffic.txBytesPerSecond);
    EXPECT_EQ(1000000u, scenario->traffic.rxBytesPerSecond);
    EXPECT_EQ(0u, scenario->traffic.errorsPerMinute);
}

TEST(ScenarioParserTest, NetworkFieldsAndTheirDefaults)
{
    std::string error;
    const auto scenario = ScenarioParser::Parse(R"({"networks": [
        {"ssid": "G", "bssid": "02-00-00-00-00-01", "channel": 14},
        {"ssid": "A", "bssid": "02:00:00:00:00:02", "frequency": 5745000, "security": "wpa-8021x",
         "cipher": "tkip+aes", "akm": ["psk", "8021x"], "signal": -80, "rates": [12, 24]},
        {"ssidHex": "410042", "ssidLength": 33, "bssid": "01:00:5E:00:00:01", "channel": 1, "band": "b",
         "mode": "adhoc", "security": "wep", "wepKey": "0102030405", "hidden": true}]})",
                                                 error);
    ASSERT_TRUE(scenario) << error;
    // Channel 14 becomes 2484000 kHz with band G. The network gets 12 default rates, -50 dBm and
    // open security. A dash-separated BSSID is accepted.
    const sim::Network& g = scenario->networks[0];
    EXPECT_EQ(2484000u, g.frequencyKhz);
    EXPECT_EQ(sim::Band::G, g.band);
    EXPECT_EQ(12u, g.rates.size());
    EXPECT_EQ(-50, g.signalDbm);
    EXPECT_EQ(sim::Security::Open, g.security);
    // A frequency in kHz replaces the channel, and 5745000 gives band A. The cipher and the akm
    // list become an enum and a bit set.
    const sim::Network& a = scenario->networks[1];
    EXPECT_EQ(sim::Band::A, a.band);
    EXPECT_EQ(sim::Cipher::TkipAes, a.cipher);
    EXPECT_EQ(sim::kAkmPsk | sim::kAkm8021X, a.akm);
    EXPECT_EQ((std::vector<std::uint8_t>{12, 24}), a.rates);
    // The test expects ssidHex to become "A\0B", so an embedded NUL is kept. A claimed ssidLength
    // of 33 is kept beside three real bytes. A multicast BSSID is accepted for a network, unlike
    // adapter.mac.
    const sim::Network& odd = scenario->networks[2];
    EXPECT_EQ(std::string("A\0B", 3), odd.ssid);
    EXPECT_EQ(33u, odd.ssidLength);
    EXPECT_EQ((sim::MacAddress{0x01, 0x00, 0x5E, 0x00, 0x00, 0x01}), odd.bssid);
    EXPECT_EQ(sim::NetworkMode::AdHoc, odd.mode);
    // The wepKey's hexadecimal digits become raw key bytes.
    EXPECT_EQ("\x01\x02\x03\x04\x05", odd.wepKey);
    EXPECT_TRUE(odd.hidden);
    // A hidden network broadcasts an empty name.
    EXPECT_EQ("", odd.BroadcastName());
}

// The built-in demo must cover each security kind, ad hoc, a hidden network, band A, and a DHCP
// range with a non-zero first address.
TEST(ScenarioParserTest, DemoHasEveryKindOfNetwork)
{
    const sim::Scenario demo = sim::DemoScenario();
    auto has = [&](auto predicate) { return std::any_of(demo.networks.begin(), demo.networks.end(), predicate); };
    EXPECT_TRUE(has([](const sim::Network& n) { return n.security == sim::Security::Open; }));
    EXPECT_TRUE(has([](const sim::Network& n) { return n.security == sim::Security::Wep; }));
    EXPECT_TRUE(has([](const sim::Network& n) { return n.security == sim::Security::WpaPsk; }));
    EXPECT_TRUE(has([](const sim::Network& n) { return n.security == sim::Security::Wpa8021X; }));
    EXPECT_TRUE(has([](const sim::Network& n) { return n.mode == sim::NetworkMode::AdHoc; }));
    EXPECT_TRUE(has([](const sim::Network& n) { return n.hidden; }));
    EXPECT_TRUE(has([](const sim::Network& n) { return n.band == sim::Band::A; }));
    EXPECT_NE(0u, demo.dhcp.first);
}

// Input text and the exact single-line error it must produce.
struct BadScenario {
    std::string text;
    std::string error;
    friend void PrintTo(const BadScenario& c, std::ostream* out) { *out << c.text; }
};

class ScenarioErrorTest : public ::testing::TestWithParam<BadScenario> {};

TEST_P(ScenarioErrorTest, NamesTheFieldAndTheProblem)
{
    // The whole message is compared, so any change of wording fails these cases.
    EXPECT_EQ(GetParam().error, ErrorOf(GetParam().text));
}

// Each message is "path: problem", where path joins nested names with dots and puts list indices
// in brackets, as in networks[0].rates[1]. Values are quoted back. The first wrong field found is
// the one reported: a WEP network missing its key is reported at wepKey. A signal of
// 18446744073709551615 is reported as 9223372036854775807.
INSTANTIATE_TEST_SUITE_P(
    Fields, ScenarioErrorTest,
    ::testing::Values(
        BadScenario{"[]", "scenario: must be an object, not an array"},
        BadScenario{R"({"adapter": []})", "adapter: must be an object, not an array"},
        BadScenario{R"({"adaptor": {}})", "adaptor: is not a known field"},
        BadScenario{R"({"adapter": {"mac": "01:00:00:00:00:01"}})",
                    "adapter.mac: the adapter's own address must be a non-zero unicast address"},
        BadScenario{R"({"adapter": {"country": "usa"}})", "adapter.country: \"usa\" is not a two-letter upper-case country code"},
        BadScenario{R"({"adapter": {"country": "XX"}})", "adapter.country: \"XX\" is not a country the adapter knows"},
        BadScenario{R"({"traffic": {"txBytesPerSecond": -1}})", "traffic.txBytesPerSecond: -1 is outside 0..100000000"},
        BadScenario{R"({"traffic": {"errorsPerMinute": 1.5}})", "traffic.errorsPerMinute: must be an integer, not a fractional number"},
        BadScenario{R"({"traffic": {"rxBytes": 5}})", "traffic.rxBytes: is not a known field"},
        BadScenario{R"({"adapter": {"model": "MX-20"}})", "adapter.model: \"MX-20\" is not a simulated model (only \"MX-10\")"},
        BadScenario{R"({"adapter": {"instance": "7"}})", "adapter.instance: \"7\" is not four digits like 0007"},
        BadScenario{R"({"adapter": {"guid": "{7a3c5e21-94b0-4d6f-8e12-3b5d9c0a4f68}"}})",
                    "adapter.guid: \"{7a3c5e21-94b0-4d6f-8e12-3b5d9c0a4f68}\" is not a braced upper-case GUID like "
                    "{7A3C5E21-94B0-4D6F-8E12-3B5D9C0A4F68}"},
        BadScenario{R"({"adapter": {"driverFile": "..\\evil.sys"}})", "adapter.driverFile: \"..\\evil.sys\" is not a plain file name"},
        BadScenario{R"({"adapter": {"driverVersion": "1.2.3"}})",
                    "adapter.driverVersion: \"1.2.3\" is not a version like 1.2.3.4 (parts up to 65535)"},
        BadScenario{R"({"adapter": {"driverVersion": "1.2.3.65536"}})",
                    "adapter.driverVersion: \"1.2.3.65536\" is not a version like 1.2.3.4 (parts up to 65535)"},
        BadScenario{R"({"adapter": {"driverDate": "2004-02-30"}})",
                    "adapter.driverDate: \"2004-02-30\" is not a date between 1980 and 2099"},
        BadScenario{R"({"adapter": {"driverDate": "15.06.2004"}})", "adapter.driverDate: \"15.06.2004\" is not a date like 2004-06-15"},
        BadScenario{R"({"adapter": {"associationInfo": 1}})", "adapter.associationInfo: must be true or false, not an integer"},
        BadScenario{R"({"adapter": {"configurationVersion": -1}})", "adapter.configurationVersion: -1 is outside 0..4294967295"},
        BadScenario{R"({"adapter": {"capabilities": ["b", "n"]}})",
                    "adapter.capabilities[1]: \"n\" is not one of a, b, g, turbo-a, turbo-g"},
        BadScenario{R"({"dhcp": {"first": "10.0.0.300", "last": "10.0.0.9"}})", "dhcp.first: \"10.0.0.300\" is not an IPv4 address"},
        BadScenario{R"({"dhcp": {"first": "10.0.0.9", "last": "10.0.0.1"}})", "dhcp.last: comes before dhcp.first"},
        BadScenario{R"({"dhcp": {"first": "10.0.0.1"}})", "dhcp.last: is missing"},
        BadScenario{R"({"networks": {}})", "networks: must be a list, not an object"},
        BadScenario{R"({"zeroConfig": "paused"})", "zeroConfig: \"paused\" is not one of absent, stopped, running"},
        BadScenario{R"({"zeroConfig": true})", "zeroConfig: must be a text, not a boolean"},
        BadScenario{R"({"networks": [7]})", "networks[0]: must be an object, not an integer"},
        BadScenario{R"({"networks": [{"bssid": "02:00:00:00:00:01", "channel": 6}]})", "networks[0].ssid: is missing"},
        BadScenario{R"({"networks": [{"ssid": "N", "channel": 6}]})", "networks[0].bssid: is missing"},
        BadScenario{WithNetwork(R"(, "ssdi": "x")"), "networks[0].ssdi: is not a known field"},
        BadScenario{R"({"networks": [{"ssid": "N", "bssid": "02:00:00:00:00", "channel": 6}]})",
                    "networks[0].bssid: \"02:00:00:00:00\" is not a MAC address like 00:11:22:33:44:55"},
        BadScenario{R"({"networks": [{"ssid": "N", "bssid": "02:00:00:00:00:01"}]})",
                    "networks[0].channel: is missing (give channel or frequency in kHz)"},
        BadScenario{R"({"networks": [{"ssid": "N", "bssid": "02:00:00:00:00:01", "channel": "6"}]})",
                    "networks[0].channel: must be an integer, not a string"},
        BadScenario{R"({"networks": [{"ssid": "N", "bssid": "02:00:00:00:00:01", "channel": 15}]})",
                    "networks[0].channel: 15 is not a 2.4 GHz (1-14) or 5 GHz (34-165) channel"},
        BadScenario{R"({"networks": [{"ssid": "N", "bssid": "02:00:00:00:00:01", "channel": 6.5}]})",
                    "networks[0].channel: must be an integer, not a fractional number"},
        BadScenario{WithNetwork(R"(, "frequency": 2437000)"), "networks[0].frequency: give either channel or frequency, not both"},
        BadScenario{R"({"networks": [{"ssid": "N", "bssid": "02:00:00:00:00:01", "frequency": 3600000}]})",
                    "networks[0].frequency: 3600000 kHz is not in the 2.4 GHz or 5 GHz band"},
        BadScenario{WithNetwork(R"(, "band": "a")"), "networks[0].band: does not fit the 2.4 GHz channel"},
        BadScenario{WithNetwork(R"(, "band": "n")"), "networks[0].band: \"n\" is not one of a, b, g"},
        BadScenario{WithNetwork(R"(, "mode": "mesh")"), "networks[0].mode: \"mesh\" is not one of infrastructure, adhoc"},
        BadScenario{WithNetwork(R"(, "rates": [2, 0])"), "networks[0].rates[1]: 0 is outside 1..127"},
        BadScenario{WithNetwork(R"(, "rates": [])"), "networks[0].rates: must be a list of 1 to 16 rates in 500 kbit/s units"},
        BadScenario{WithNetwork(R"(, "signal": 5)"), "networks[0].signal: 5 is outside -200..0"},
        BadScenario{WithNetwork(R"(, "signal": 18446744073709551615)"),
                    "networks[0].signal: 9223372036854775807 is outside -200..0"},
        BadScenario{WithNetwork(R"(, "security": "wpa2")"),
                    "networks[0].security: \"wpa2\" is not one of open, wep, wpa-psk, wpa-8021x"},
        BadScenario{WithNetwork(R"(, "wepKey": "0102030405")"), "networks[0].wepKey: only applies to \"wep\" networks"},
        BadScenario{WithNetwork(R"(, "security": "wep")"), "networks[0].wepKey: is missing"},
        BadScenario{WithNetwork(R"(, "security": "wep", "wepKey": "01020304")"),
                    "networks[0].wepKey: must be 10, 26, 32 or 58 hexadecimal digits (40, 104, 128 or 232 bits)"},
        BadScenario{WithNetwork(R"(, "security": "wep", "wepKey": "010203040G")"),
                    "networks[0].wepKey: must be 10, 26, 32 or 58 hexadecimal digits (40, 104, 128 or 232 bits)"},
        BadScenario{WithNetwork(R"(, "security": "wpa-psk", "passphrase": "short")"),
                    "networks[0].passphrase: must be 8 to 63 characters"},
        BadScenario{WithNetwork(R"(, "security": "wpa-8021x", "passphrase": "long enough")"),
                    "networks[0].passphrase: only applies to \"wpa-psk\" networks"},
        BadScenario{WithNetwork(R"(, "cipher": "aes")"), "networks[0].cipher: only applies to WPA networks"},
        BadScenario{WithNetwork(R"(, "security": "wpa-8021x", "cipher": "wep")"),
                    "networks[0].cipher: \"wep\" is not one of tkip, aes, tkip+aes"},
        BadScenario{WithNetwork(R"(, "mode": "adhoc", "security": "wpa-psk", "passphrase": "long enough", "cipher": "tkip+aes")"),
                    "networks[0].cipher: an ad-hoc cell has one cipher: \"tkip\" or \"aes\""},
        BadScenario{WithNetwork(R"(, "security": "wpa-8021x", "akm": ["wps"])"), "networks[0].akm[0]: \"wps\" is not one of psk, 8021x"},
        BadScenario{R"({"networks": [{"ssid": "123456789012345678901234567890123", "bssid": "02:00:00:00:00:01", "channel": 6}]})",
                    "networks[0].ssid: is longer than 32 bytes (ssidLength can make a longer claim)"},
        BadScenario{R"({"networks": [{"ssidHex": "4", "bssid": "02:00:00:00:00:01", "channel": 6}]})",
                    "networks[0].ssidHex: \"4\" is not an even number of hexadecimal digits"},
        BadScenario{WithNetwork(R"(, "ssidHex": "41")"), "networks[0].ssidHex: give either ssid or ssidHex, not both"},
        BadScenario{WithNetwork(R"(, "ssidLength": -1)"), "networks[0].ssidLength: -1 is outside 0..4294967295"},
        BadScenario{WithNetwork(R"(, "hidden": "yes")"), "networks[0].hidden: must be true or false, not a string"}));

INSTANTIATE_TEST_SUITE_P(Json, ScenarioErrorTest,
                         ::testing::Values(BadScenario{"", "parse error at line 1, column 1: syntax error while parsing value - "
                                                           "unexpected end of input; expected '[', '{', or a literal"},
                                           BadScenario{"{\n  \"adapter\": {,}\n}",
                                                       "parse error at line 2, column 15: syntax error while parsing object key - "
                                                       "unexpected ','; expected string literal"}));

// Inputs that are malformed or of the wrong shape must fail rather than crash. These include bare
// values, a number past double range, 5000 nested arrays, wrong list entries, a lone surrogate
// escape, wrongly typed fields and two raw non-ASCII bytes.
TEST(ScenarioParserTest, AnyJsonGivesAScenarioOrAnError)
{
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    for (const std::string& text : {std::string("null"), std::string("\"text\""), std::string("1e999"), deep,
                                    std::string(R"({"networks": [null, [], "x"]})"), std::string("{\"a\":\"\\uD800\"}"),
                                    std::string(R"({"adapter": {"mac": null, "country": 12}})"), std::string("\xff\xfe")}) {
        std::string error;
        // Only the first 40 characters are printed, so the 10000-character nested case stays
        // readable.
        EXPECT_FALSE(ScenarioParser::Parse(text, error)) << text.substr(0, 40);
        EXPECT_FALSE(error.empty());
        // The message must be one non-empty line.
        EXPECT_EQ(std::string::npos, error.find('\n')) << error;
    }
}

TEST(ScenarioParserTest, FileErrorsNameTheFile)
{
    TempMachineRoot root;
    const std::filesystem::path file = root.path() / "broken.json";
    // The '}' stands where a value is expected, at column 15 after {, "networks", the colon, a
    // space and [.
    std::ofstream(file) << "{\"networks\": [}";
    std::string error;
    EXPECT_FALSE(ScenarioParser::Load(file, error));
    // Load prefixes the file's path and ": " to the parser's message.
    EXPECT_EQ(file.string() + ": parse error at line 1, column 15: syntax error while parsing value - unexpected '}'; "
                              "expected '[', '{', or a literal",
              error);
    EXPECT_FALSE(ScenarioParser::Load(root.path() / "missing.json", error));
    // An unreadable file yields "cannot be read: " followed by the system's error text.
    EXPECT_EQ((root.path() / "missing.json").string() + ": cannot be read: No such file or directory", error);
}

// ParseNetwork reads a single network object, and its errors start with "network." instead of
// "networks[0].".
TEST(ScenarioParserTest, NetworkAloneForTheControlSocket)
{
    std::string error;
    EXPECT_TRUE(ScenarioParser::ParseNetwork(R"({"ssid": "N", "bssid": "02:00:00:00:00:01", "channel": 36})", error)) << error;
    // The same error string is reused, and a failing call overwrites it.
    EXPECT_FALSE(ScenarioParser::ParseNetwork(R"({"ssid": "N", "bssid": "02:00:00:00:00:01"})", error));
    EXPECT_EQ("network.channel: is missing (give channel or frequency in kHz)", error);
}

} // namespace
