// What the simulator plays: the adapter as installed and the radio
// environment around it (access points and ad-hoc cells), read from a
// scenario file (ScenarioParser) or the built-in demo.
#pragma once
#include "platform/VersionResource.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

using MacAddress = std::array<std::uint8_t, 6>;

// Wireless-mode codes, as the adapter reports its capabilities.
constexpr unsigned kMode11b = 0x02;
constexpr unsigned kMode11g = 0x04;
constexpr unsigned kMode11a = 0x08;
constexpr unsigned kModeTurboA = 0x10;
constexpr unsigned kModeTurboG = 0x40;

enum class NetworkMode { Infrastructure, AdHoc };
// The 802.11 flavour a network runs: 11b and 11g at 2.4 GHz, 11a at 5 GHz.
enum class Band { B, G, A };
enum class Security { Open, Wep, WpaPsk, Wpa8021X };
// Pairwise ciphers a WPA network offers.
enum class Cipher { Tkip, Aes, TkipAes };
// Key-management suites a WPA network offers (bit set).
constexpr unsigned kAkmPsk = 0x1;
constexpr unsigned kAkm8021X = 0x2;

struct Network {
    std::string ssid;                     // the name stations join with (raw bytes)
    std::optional<std::uint32_t> ssidLength; // SsidLength as broadcast, when it lies about the name
    bool hidden = false;                  // broadcasts an empty name
    MacAddress bssid{};
    NetworkMode mode = NetworkMode::Infrastructure;
    std::uint32_t frequencyKhz = 0;
    Band band = Band::G;
    std::vector<std::uint8_t> rates;      // 500 kbit/s units
    int signalDbm = -50;
    Security security = Security::Open;
    std::string wepKey;                   // key bytes
    std::string passphrase;
    Cipher cipher = Cipher::Tkip;
    unsigned akm = 0;                     // kAkm* bits; WPA kinds only

    bool IsWpa() const { return security == Security::WpaPsk || security == Security::Wpa8021X; }
    // The name in beacons: empty for a hidden network.
    std::string BroadcastName() const { return hidden ? std::string() : ssid; }
};

// Addresses are IPv4 numbers, first dotted octet most significant.
struct DhcpRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::uint32_t netmask = 0;
    std::uint32_t gateway = 0;
    std::vector<std::uint32_t> dns;
};

struct AdapterSettings {
    MacAddress mac{0x02, 0x52, 0x58, 0x34, 0x30, 0x0A};
    std::string country = "US";
    std::string domainDesc;               // empty: the country's name
    std::string model = "MX-10";
    std::string instance = "0007";
    std::string guid = "{7A3C5E21-94B0-4D6F-8E12-3B5D9C0A4F68}";
    std::string driverDesc = "TRELVO SKYVANE RX40 Wireless LAN Adapter";
    std::string driverFile = "RX40MX10.SYS";
    FileVersion driverVersion{1, 2, 3, 4};
    std::chrono::year_month_day driverDate{std::chrono::year{2004}, std::chrono::month{6}, std::chrono::day{15}};
    std::string serviceName = "RX40MX10";
    bool associationInfo = true;          // answers OID_802_11_ASSOCIATION_INFORMATION (WPA-capable)
    std::uint32_t configurationVersion = 6;
    unsigned capabilities = kMode11a | kMode11b | kMode11g;
};

// How fast the counters move while the station is associated.
struct TrafficRates {
    std::uint64_t txBytesPerSecond = 6000;
    std::uint64_t rxBytesPerSecond = 15000;
    std::uint64_t errorsPerMinute = 3; // frames lost each way
};

// The host's own wireless configuration service: not installed, installed
// and stopped, or running (then it claims the adapter on the XP class).
enum class ZeroConfigState { Absent, Stopped, Running };

struct Scenario {
    AdapterSettings adapter;
    DhcpRange dhcp;
    TrafficRates traffic;
    std::vector<Network> networks;
    // Stopped: the service is there, as on the XP class, without the takeover question.
    ZeroConfigState zeroConfig = ZeroConfigState::Stopped;
};

} // namespace sim
