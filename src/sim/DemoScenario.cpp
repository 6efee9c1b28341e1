/*
 * Holds the built-in demo as scenario JSON and builds a Scenario from it with
 * ScenarioParser::Parse, so the demo goes through the parser's checks. A text the parser refuses
 * is a fault of the program, not of its user, and ends in an exception.
 */
#include "sim/DemoScenario.h"

#include "sim/ScenarioParser.h"

#include <stdexcept>

namespace sim {

const char* DemoScenarioText()
{
    // A raw string literal, so the JSON's quotes need no escaping. Every field name and value here
    // must be one ScenarioParser accepts, or DemoScenario throws on every call.
    return R"({
  "adapter": {"mac": "02:52:58:34:30:0A", "country": "US", "driverVersion": "1.2.3.4", "driverDate": "2004-06-15"},
  "dhcp": {"first": "192.168.40.100", "last": "192.168.40.199", "netmask": "255.255.255.0",
           "gateway": "192.168.40.1", "dns": ["192.168.40.1"]},
  "traffic": {"txBytesPerSecond": 700000, "rxBytesPerSecond": 1900000, "errorsPerMinute": 90},
  "networks": [
    {"ssid": "Harbour Open", "bssid": "02:A0:00:00:00:01", "channel": 6, "signal": -48},
    {"ssid": "Library-WEP", "bssid": "02:A0:00:00:00:02", "channel": 1, "band": "b", "signal": -67,
     "security": "wep", "wepKey": "A1B2C3D4E5"},
    {"ssid": "Studio-PSK", "bssid": "02:A0:00:00:00:03", "channel": 11, "signal": -55,
     "security": "wpa-psk", "passphrase": "correct horse battery", "cipher": "aes"},
    {"ssid": "Campus-1X", "bssid": "02:A0:00:00:00:04", "channel": 36, "signal": -62,
     "security": "wpa-8021x", "cipher": "tkip+aes"},
    {"ssid": "Rooftop-5G", "bssid": "02:A0:00:00:00:05", "channel": 149, "signal": -74,
     "security": "wpa-psk", "passphrase": "skyvane-rooftop", "cipher": "tkip"},
    {"ssid": "LAN Party", "bssid": "02:A0:00:00:00:06", "mode": "adhoc", "channel": 3, "band": "b", "signal": -60},
    {"ssid": "Backroom", "bssid": "02:A0:00:00:00:07", "channel": 11, "signal": -58, "hidden": true,
     "security": "wpa-psk", "passphrase": "backroom-secret", "cipher": "tkip"}
  ]
})";
}

Scenario DemoScenario()
{
    std::string error;
    // Each call parses the text afresh; nothing is cached between calls.
    std::optional<Scenario> scenario = ScenarioParser::Parse(DemoScenarioText(), error);
    // std::logic_error marks a broken built-in text. A bad user file reaches the caller through
    // the optional and the error text instead.
    if (!scenario)
        throw std::logic_error("built-in demo scenario: " + error);
    return *scenario;
}

} // namespace sim
