// Simulator scenarios: the networks that several tests put on the air, and
// the scenario text made of an adapter's settings and its networks.
#pragma once
#include <string>
#include <vector>

namespace integration {

// WEP with the 10-digit key A1B2C3D4E5, on channel 1.
inline const std::string CafeWep =
    R"({"ssid": "Cafe", "bssid": "02:A0:00:00:00:02", "channel": 1, "security": "wep", "wepKey": "A1B2C3D4E5"})";
// Open, on channel 6 at -48 dBm.
inline const std::string HomeOpen = R"({"ssid": "Home", "bssid": "02:A0:00:00:00:01", "channel": 6, "signal": -48})";

// adapter: the adapter's JSON object; more: further members, such as "dhcp".
inline std::string ScenarioJson(const std::string& adapter, const std::vector<std::string>& networks,
                                const std::string& more = {})
{
    std::string text = R"({"adapter": )" + adapter + (more.empty() ? "" : ",\n" + more) + R"(,
"networks": [)";
    for (std::size_t i = 0; i < networks.size(); ++i)
        text += (i == 0 ? "\n" : ",\n") + networks[i];
    return text + "]}";
}

} // namespace integration
