/*
 * Builds 802.11 information elements by appending id, length and body to one byte buffer. The
 * builder methods return the builder, so chained calls lay elements down in call order. The free
 * functions work out what a network announces: its WPA suites, its rates with the basic ones
 * marked, and channel numbers from frequencies.
 */
#include "sim/InformationElements.h"

#include "platform/ByteOrder.h"

#include <algorithm>

namespace sim {

namespace {

// Every WPA suite starts with these three bytes; the element's own header uses them with type 1.
constexpr std::uint8_t kWpaOui[3] = {0x00, 0x50, 0xF2};
constexpr std::uint8_t kWpaOuiType = 1;
constexpr std::uint16_t kWpaVersion = 1;
constexpr std::uint8_t kBasicRateBit = 0x80;

// A suite is four bytes: the three OUI bytes, then its type.
void AppendSuite(std::vector<std::uint8_t>& body, std::uint8_t type)
{
    body.insert(body.end(), std::begin(kWpaOui), std::end(kWpaOui));
    body.push_back(type);
}

void Append16(std::vector<std::uint8_t>& body, std::uint16_t value)
{
    std::uint8_t bytes[2];
    WriteLe16(bytes, value);
    body.insert(body.end(), bytes, bytes + 2);
}

// A 16-bit little-endian count, then the suites; two pairwise ciphers give 02 00 and then 8 bytes.
void AppendSuiteList(std::vector<std::uint8_t>& body, const std::vector<std::uint8_t>& types)
{
    Append16(body, static_cast<std::uint16_t>(types.size()));
    for (std::uint8_t type : types)
        AppendSuite(body, type);
}

bool IsBasicRate(Band band, std::uint8_t rate)
{
    // In the standard's 500 kbit/s units: 1, 2, 5.5 and 11 Mbit/s for any band but A, and 6, 12
    // and 24 Mbit/s for A.
    static const std::uint8_t dsss[] = {2, 4, 11, 22};
    static const std::uint8_t ofdm[] = {12, 24, 48};
    return band == Band::A ? std::count(std::begin(ofdm), std::end(ofdm), rate) != 0
                           : std::count(std::begin(dsss), std::end(dsss), rate) != 0;
}

} // namespace

WpaSuites OfferedSuites(const Network& network)
{
    WpaSuites suites;
    // Any cipher other than pure AES offers TKIP, and any other than pure TKIP offers AES.
    // "tkip+aes" therefore gives group TKIP and pairwise TKIP then CCMP.
    const bool tkip = network.cipher != Cipher::Aes;
    const bool aes = network.cipher != Cipher::Tkip;
    // The group cipher is TKIP whenever TKIP is offered.
    suites.group = tkip ? kWpaCipherTkip : kWpaCipherCcmp;
    if (tkip)
        suites.pairwise.push_back(kWpaCipherTkip);
    if (aes)
        suites.pairwise.push_back(kWpaCipherCcmp);
    // Ad-hoc cells announce only WPA-None, whatever key management the network has; their pairwise
    // ciphers still follow its cipher.
    if (network.mode == NetworkMode::AdHoc) {
        suites.akm = {kWpaAkmNone};
        return suites;
    }
    // 802.1X is listed before PSK when a network has both.
    if (network.akm & kAkm8021X)
        suites.akm.push_back(kWpaAkm8021X);
    if (network.akm & kAkmPsk)
        suites.akm.push_back(kWpaAkmPsk);
    return suites;
}

std::vector<std::uint8_t> AdvertisedRates(const Network& network)
{
    // Works on a copy. On a b or g network, 22 becomes 0x96 and 12 stays 12; on an A network, 12
    // becomes 0x8C.
    std::vector<std::uint8_t> rates = network.rates;
    for (std::uint8_t& rate : rates)
        if (IsBasicRate(network.band, rate))
            rate |= kBasicRateBit;
    return rates;
}

std::uint8_t ChannelOfFrequency(std::uint32_t frequencyKhz)
{
    const std::uint32_t mhz = frequencyKhz / 1000;
    if (mhz == 2484)
        return 14;
    // 2412 MHz gives 1, 2437 gives 6 and 2472 gives 13; kHz are truncated to whole MHz first.
    if (mhz >= 2412 && mhz < 2484)
        return static_cast<std::uint8_t>((mhz - 2407) / 5);
    // 5180 MHz gives 36 and 5745 gives 149; anything past 5995 is capped at 199.
    if (mhz >= 5000 && mhz <= 6000)
        return static_cast<std::uint8_t>(std::min<std::uint32_t>((mhz - 5000) / 5, 199));
    return 0;
}

void InformationElements::Element(std::uint8_t id, const std::vector<std::uint8_t>& body)
{
    bytes_.push_back(id);
    // The length is a single byte, so each body must fit in 255 bytes.
    bytes_.push_back(static_cast<std::uint8_t>(body.size()));
    bytes_.insert(bytes_.end(), body.begin(), body.end());
}

InformationElements& InformationElements::Ssid(const std::string& name)
{
    // Cut at 32 bytes, not characters.
    Element(kElementSsid, std::vector<std::uint8_t>(name.begin(), name.begin() + std::min<std::size_t>(name.size(), 32)));
    return *this;
}

InformationElements& InformationElements::Rates(const std::vector<std::uint8_t>& rates)
{
    // With 12 rates, the first 8 go into the rates element and the other 4 into an extended rates
    // element; 8 or fewer rates give no extended element.
    const std::size_t supported = std::min<std::size_t>(rates.size(), 8);
    Element(kElementRates, std::vector<std::uint8_t>(rates.begin(), rates.begin() + supported));
    if (rates.size() > supported)
        Element(kElementExtendedRates, std::vector<std::uint8_t>(rates.begin() + supported, rates.end()));
    return *this;
}

InformationElements& InformationElements::DsParameterSet(std::uint8_t channel)
{
    Element(kElementDsParameterSet, {channel});
    return *this;
}

InformationElements& InformationElements::Wpa(const WpaSuites& suites)
{
    std::vector<std::uint8_t> body;
    // The body is the OUI with type 1, version 1, the group suite, then the pairwise and key
    // management lists. One TKIP cipher with PSK gives 4 + 2 + 4 + 2 + 4 + 2 + 4 = 22 bytes.
    AppendSuite(body, kWpaOuiType);
    Append16(body, kWpaVersion);
    AppendSuite(body, suites.group);
    AppendSuiteList(body, suites.pairwise);
    AppendSuiteList(body, suites.akm);
    Element(kElementVendor, body);
    return *this;
}

} // namespace sim
