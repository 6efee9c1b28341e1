// What the driver is told to join, from a configuration block or from its
// registry parameters: a name and mode, the bands it may use, where to start
// a cell of its own, and the security with the WEP keys in plain.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace sim {

struct StationSettings {
    std::string ssid;
    bool adHoc = false;
    std::uint32_t netBand = 0;        // NetBand bits; 0: every band the adapter has
    std::uint32_t adHocMegahertz = 0; // where an own cell starts; 0: the band's default
    std::uint32_t adHocBand = 0;      // ad-hoc band code
    bool encryption = false;
    bool wpa = false;
    std::uint32_t authentication = 0; // authentication code; 0 as open
    std::uint32_t cipher = 0;         // cipher code
    bool anyWpaCipher = false;        // WPA with whichever cipher the network offers
    std::array<std::optional<std::string>, 4> wepKeys;
    std::uint32_t defaultKey = 0;
};

} // namespace sim
