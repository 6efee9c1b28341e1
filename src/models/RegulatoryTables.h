// The MX-10's regulatory data: the country table (country code to regulatory
// domain), the domain table (domain to its 5 GHz and 2.4 GHz band plans), the
// three band-plan tables, and the display names of stored country codes. From
// them come the channel lists a country allows in each wireless mode; beside
// them, the conversions between channel numbers and frequencies (channel from
// frequency is the scan list's own, shared from there).
// Pure data and computation: nothing here talks to the adapter.
#pragma once
#include "adapter/ChannelFrequency.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Wireless-mode codes.
inline constexpr std::uint32_t kWirelessMode11b = 0x02;
inline constexpr std::uint32_t kWirelessMode11g = 0x04;
inline constexpr std::uint32_t kWirelessMode11a = 0x08;
inline constexpr std::uint32_t kWirelessModeTurbo11a = 0x10; // 108 Mbit/s 802.11a
inline constexpr std::uint32_t kWirelessModeTurbo11g = 0x40; // 108 Mbit/s 802.11g

// A country code: the first character in the high byte ("US" is 0x5553).
// Only the first two characters count; a missing one counts as a blank.
constexpr std::uint16_t CountryCodeFromText(std::string_view text)
{
    const auto at = [&text](std::size_t i) { return static_cast<std::uint8_t>(i < text.size() ? text[i] : ' '); };
    return static_cast<std::uint16_t>(at(0) << 8 | at(1));
}

struct CountryDomain {
    std::uint16_t country;
    std::uint8_t domainId;
};

// A domain's plan keys, with the labels the plans go by (empty where the
// table has none). The labels are kept for reference; nothing uses them.
struct RegulatoryDomain {
    std::uint8_t id;
    std::uint16_t fiveGhzPlan;
    std::uint16_t twoGhzPlan;
    std::string_view fiveGhzLabel;
    std::string_view twoGhzLabel;
};

// First and last centre frequency of a range, and the range's power word,
// which the channel lists do not use.
struct FrequencyRange {
    std::uint16_t firstMHz;
    std::uint16_t lastMHz;
    std::uint16_t power = 0;
};

struct BandPlan {
    static constexpr std::size_t MaxRanges = 4;

    std::uint16_t key;
    std::uint8_t rangeCount;
    std::array<FrequencyRange, MaxRanges> ranges;

    std::span<const FrequencyRange> Ranges() const { return {ranges.data(), rangeCount}; }
};

// The tables, each in its search order.
std::span<const CountryDomain> CountryTable();
std::span<const RegulatoryDomain> DomainTable();
std::span<const BandPlan> FiveGhzPlans();
// 108 Mbit/s 5 GHz plans, keyed by a domain's 5 GHz plan key.
std::span<const BandPlan> TurboPlans();
std::span<const BandPlan> TwoGhzPlans();

// The channels a country allows in a wireless mode, ascending. False when the
// country, its domain or one of the plans the mode needs is unknown, when the
// mode is 0, 1 or above 0x10, or when a 2.4 GHz or turbo range lies outside
// its band; the channels added before such a failure stay in the list.
bool BuildChannelList(std::uint16_t countryCode, std::uint32_t mode, std::vector<std::uint8_t>& channels);
bool BuildChannelList(std::string_view countryCode, std::uint32_t mode, std::vector<std::uint8_t>& channels);

// The centre frequency of a channel in modes 0x02, 0x04 and 0x08; 0 in any other mode.
std::uint32_t ChannelToFrequency(std::uint32_t channel, std::uint32_t mode);

// The name shown for a stored country code; "United States" for any code
// without one of its own.
std::string_view CountryName(std::string_view countryCode);
