// 802.11 information elements as a beacon or an association request carries
// them: SSID, supported and extended rates, DS parameter set and the WPA
// vendor element (OUI 00-50-F2, type 1).
#pragma once
#include "sim/Scenario.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// Element ids.
constexpr std::uint8_t kElementSsid = 0;
constexpr std::uint8_t kElementRates = 1;
constexpr std::uint8_t kElementDsParameterSet = 3;
constexpr std::uint8_t kElementExtendedRates = 50;
constexpr std::uint8_t kElementVendor = 221;

// The last byte of a WPA suite (00-50-F2-type).
constexpr std::uint8_t kWpaCipherTkip = 2;
constexpr std::uint8_t kWpaCipherCcmp = 4;
constexpr std::uint8_t kWpaAkmNone = 0; // WPA-None, ad hoc
constexpr std::uint8_t kWpaAkm8021X = 1;
constexpr std::uint8_t kWpaAkmPsk = 2;

struct WpaSuites {
    std::uint8_t group = kWpaCipherTkip;
    std::vector<std::uint8_t> pairwise;
    std::vector<std::uint8_t> akm;
};

// What a WPA network announces: ad-hoc cells use WPA-None with one cipher.
WpaSuites OfferedSuites(const Network& network);

// The network's rates as beacons carry them: the mandatory ones of its band
// marked as basic rates (top bit set).
std::vector<std::uint8_t> AdvertisedRates(const Network& network);

// Channel number of a frequency in kHz (0 outside the 2.4 and 5 GHz bands).
std::uint8_t ChannelOfFrequency(std::uint32_t frequencyKhz);

class InformationElements {
public:
    // The name bytes, at most 32.
    InformationElements& Ssid(const std::string& name);
    // The first 8 rates as supported rates, any others as extended rates.
    InformationElements& Rates(const std::vector<std::uint8_t>& rates);
    InformationElements& DsParameterSet(std::uint8_t channel);
    InformationElements& Wpa(const WpaSuites& suites);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    void Element(std::uint8_t id, const std::vector<std::uint8_t>& body);

    std::vector<std::uint8_t> bytes_;
};

} // namespace sim
