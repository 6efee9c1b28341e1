/*
 * Turns a country and a wireless mode into a sorted list of channel numbers, using constant
 * regulatory tables. A country code maps to a domain id through kCountries, and that id maps to a
 * row of kDomains. The row's plan keys select frequency ranges in the 2.4 GHz, 5 GHz and turbo
 * plan tables, and BuildChannelList converts each range into channels for the mode bits asked for.
 * ChannelToFrequency goes the other way for single modes, CountryName gives a display name, and
 * the tables are exposed read-only through spans.
 */
#include "models/RegulatoryTables.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr CountryDomain Country(std::string_view code, std::uint8_t domainId)
{
    return {CountryCodeFromText(code), domainId};
}

// Each row links a country code to a domain id; a country whose id has no row in kDomains gets no
// channel list.
constexpr CountryDomain kCountries[] = {
    Country("DB", 0x00), Country("NA", 0x10), Country("AL", 0x03), Country("DZ", 0x03), Country("AR", 0x47),
    Country("AM", 0x30), Country("AU", 0x21), Country("AT", 0x39), Country("AZ", 0x30), Country("BH", 0x03),
    Country("BY", 0x03), Country("BE", 0x30), Country("BZ", 0x55), Country("BO", 0x55), Country("BR", 0x08),
    Country("BN", 0x52), Country("BG", 0x34), Country("CA", 0x20), Country("CL", 0x03), Country("CN", 0x52),
    Country("CO", 0x10), Country("CR", 0x03), Country("HR", 0x36), Country("CY", 0x37), Country("CZ", 0x36),
    Country("DK", 0x37), Country("DO", 0x10), Country("EC", 0x03), Country("EG", 0x03), Country("EE", 0x37),
    Country("FI", 0x37), Country("FR", 0x36), Country("GE", 0x30), Country("DE", 0x39), Country("GR", 0x03),
    Country("GT", 0x10), Country("HK", 0x21), Country("HU", 0x35), Country("IS", 0x37), Country("IN", 0x03),
    Country("ID", 0x03), Country("IR", 0x52), Country("IE", 0x30), Country("IL", 0x07), Country("IT", 0x37),
    Country("JP", 0x40), Country("J1", 0x41), Country("J2", 0x48), Country("J3", 0x43), Country("JO", 0x03),
    Country("KZ", 0x03), Country("KP", 0x45), Country("KR", 0x45), Country("K2", 0x49), Country("KW", 0x03),
    Country("LV", 0x03), Country("LB", 0x03), Country("LI", 0x35), Country("LT", 0x37), Country("LU", 0x37),
    Country("MO", 0x21), Country("MK", 0x03), Country("MY", 0x03), Country("MX", 0x10), Country("MC", 0x30),
    Country("MA", 0x03), Country("NL", 0x37), Country("NZ", 0x22), Country("NO", 0x37), Country("OM", 0x03),
    Country("PK", 0x03), Country("PA", 0x10), Country("PE", 0x03), Country("PH", 0x11), Country("PL", 0x37),
    Country("PT", 0x37), Country("PR", 0x10), Country("QA", 0x03), Country("RO", 0x03), Country("RU", 0x03),
    Country("SA", 0x03), Country("SG", 0x42), Country("SK", 0x36), Country("SI", 0x37), Country("ZA", 0x37),
    Country("ES", 0x03), Country("SE", 0x37), Country("CH", 0x35), Country("SY", 0x03), Country("TW", 0x47),
    Country("TH", 0x45), Country("TR", 0x36), Country("UA", 0x03), Country("AE", 0x03), Country("GB", 0x30),
    Country("US", 0x10), Country("UY", 0x45), Country("VE", 0x56), Country("VN", 0x03),
};

// Each row holds a domain id, the plan keys looked up in the plan tables below, and two names;
// lookups are linear, so the first row with an id wins.
constexpr RegulatoryDomain kDomains[] = {
    {0x00, 0x1FF, 0x1FF, "", ""},
    {0x03, 0x198, 0x199, "NULL1", "WORLD"},
    {0x07, 0x198, 0xB30, "NULL1", "ETSIB"},
    {0x08, 0x198, 0xC30, "NULL1", "ETSIC"},
    {0x20, 0x120, 0xA10, "FCC2", "FCCA"},
    {0x21, 0x120, 0x199, "FCC2", "WORLD"},
    {0x22, 0x120, 0xC30, "FCC2", "ETSIC"},
    {0x37, 0x130, 0x199, "ETSI1", "WORLD"},
    {0x35, 0x230, 0x199, "ETSI2", "WORLD"},
    {0x36, 0x330, 0x199, "ETSI3", "WORLD"},
    {0x30, 0x430, 0x199, "ETSI4", "WORLD"},
    {0x39, 0x530, 0x199, "ETSI5", "WORLD"},
    {0x34, 0x630, 0x199, "ETSI6", "WORLD"},
    {0x32, 0x330, 0xA30, "ETSI3", "ETSIA"},
    {0x11, 0x110, 0x199, "FCC1", "WORLD"},
    {0x10, 0x110, 0xA10, "FCC1", "FCCA"},
    {0x52, 0x150, 0x199, "APL1", "WORLD"},
    {0x45, 0x250, 0x199, "APL2", "WORLD"},
    {0x47, 0x350, 0x199, "APL3", "WORLD"},
    {0x42, 0x450, 0x199, "APL4", "WORLD"},
    {0x55, 0x150, 0xC30, "APL1", "ETSIC"},
    {0x56, 0x250, 0xC30, "APL2", "ETSIC"},
    {0x49, 0x250, 0xD50, "APL2", "APLD"},
    {0x40, 0x140, 0xA40, "MKK1", "MKKA"},
    {0x41, 0x140, 0xA40, "MKK1", "MKKA"},
    {0x43, 0x240, 0xA40, "MKK2", "MKKA"},
    {0x48, 0x140, 0xA10, "MKK1", "FCCA"},
    {0x60, 0x060, 0x060, "WORLD", "WORLD"},
    {0x61, 0x061, 0x061, "WORLD", "WORLD"},
    {0x62, 0x062, 0x062, "WORLD", "WORLD"},
    {0x63, 0x063, 0x063, "WORLD", "WORLD"},
    {0x64, 0x064, 0x064, "WORLD", "WORLD"},
    {0x65, 0x065, 0x065, "APL5_WORLD", "APL5_WORLD"},
    {0x66, 0x066, 0x066, "APL5_APLB", "APL5_APLB"},
    {0x67, 0x067, 0x067, "", ""},
};

// Copies the ranges in the order written and counts them in rangeCount.
constexpr BandPlan Plan(std::uint16_t key, std::initializer_list<FrequencyRange> ranges)
{
    BandPlan plan{key, 0, {}};
    for (const FrequencyRange& range : ranges)
        plan.ranges[plan.rangeCount++] = range;
    return plan;
}

// Ranges need not be in frequency order, since BuildChannelList sorts the final list.
constexpr BandPlan kFiveGhzPlans[] = {
    Plan(0x1FF, {{5120, 5700}, {5745, 5825}}),
    Plan(0x150, {{5745, 5825}}),
    Plan(0x250, {{5745, 5805}}),
    Plan(0x350, {{5280, 5320}, {5745, 5805}}),
    Plan(0x450, {{5180, 5240}, {5745, 5825}}),
    Plan(0x130, {{5180, 5320}, {5500, 5700}}),
    Plan(0x230, {{5180, 5240}}),
    Plan(0x330, {{5180, 5320}}),
    Plan(0x430, {{5180, 5320}}),
    Plan(0x530, {{5180, 5240}}),
    Plan(0x630, {{5180, 5280}, {5500, 5700}}),
    Plan(0x110, {{5260, 5320}, {5180, 5240}, {5745, 5825}}),
    Plan(0x120, {{5180, 5320}, {5745, 5825}}),
    Plan(0x140, {{5170, 5230}}),
    Plan(0x240, {{5170, 5230}, {5040, 5080}, {4920, 4980}}),
};

// Looked up with the domain's 5 GHz key, so a domain whose 5 GHz key has no row here cannot build
// a turbo list.
constexpr BandPlan kTurboPlans[] = {
    Plan(0x1FF, {{5130, 5670}, {5150, 5650}}),
    Plan(0x110, {{5250, 5290}, {5210, 5210}, {5760, 5800}}),
    Plan(0x160, {{5250, 5290}, {5210, 5210}, {5760, 5800}, {5540, 5660}}),
};

constexpr BandPlan kTwoGhzPlans[] = {
    Plan(0x1FF, {{2412, 2472}, {2484, 2484}}),
    Plan(0xD50, {{2412, 2472}, {2312, 2372}}),
    Plan(0xA30, {{2457, 2472}}),
    Plan(0xB30, {{2432, 2442}}),
    Plan(0xC30, {{2412, 2472}}),
    Plan(0xA10, {{2412, 2462}}),
    Plan(0xA40, {{2412, 2472}, {2484, 2484}}),
    Plan(0x199, {{2412, 2472}}),
};

struct NamedCountry {
    std::string_view code;
    std::string_view name;
};

// Only these codes have their own names; CountryName gives kDefaultCountryName for any other code,
// including codes listed in kCountries.
constexpr NamedCountry kCountryNames[] = {
    {"AT", "Austria"}, {"AU", "Australia"}, {"BE", "Belgium"},     {"CA", "Canada"},      {"DK", "Denmark"},
    {"FR", "France"},  {"DE", "Germany"},   {"GR", "Greece"},      {"IE", "Ireland"},     {"IL", "Israel"},
    {"IT", "Italy"},   {"JP", "Japan"},     {"MX", "Mexico"},      {"NL", "Netherlands"}, {"ES", "Spain"},
    {"SE", "Sweden"},  {"CH", "Switzerland"}, {"GB", "U.K."},
};
constexpr std::string_view kDefaultCountryName = "United States";

// 2484 MHz lies off the 5 MHz grid counted from 2412 MHz, which is why it gets channel 14 by
// itself.
constexpr std::uint16_t kTwoGhzLowestMHz = 2412;
constexpr std::uint16_t kTwoGhzHighestMHz = 2484;
constexpr std::uint8_t kChannel14 = 14;
constexpr std::uint16_t kFiveGhzBaseMHz = 5000;
constexpr std::uint16_t kFiveGhzHighestMHz = 5999;
constexpr std::uint16_t kTurboHighestMHz = 6000;
constexpr std::uint16_t kChannelSpacingMHz = 5;

const RegulatoryDomain* DomainOfCountry(std::uint16_t countryCode)
{
    // Linear search by code; a country absent from kCountries, or whose domain id has no kDomains
    // row, gives null.
    const auto country = std::ranges::find(kCountries, countryCode, &CountryDomain::country);
    if (country == std::end(kCountries))
        return nullptr;
    const auto domain = std::ranges::find(kDomains, country->domainId, &RegulatoryDomain::id);
    return domain == std::end(kDomains) ? nullptr : &*domain;
}

// Returns the first plan with the key, or null; a null plan makes the Add function that receives
// it fail.
const BandPlan* FindPlan(std::span<const BandPlan> plans, std::uint16_t key)
{
    const auto plan = std::ranges::find(plans, key, &BandPlan::key);
    return plan == plans.end() ? nullptr : &*plan;
}

bool InBand(const FrequencyRange& range, std::uint16_t lowestMHz, std::uint16_t highestMHz)
{
    // Both ends must lie inside the inclusive bounds; nothing checks that the first end is below
    // the last.
    return range.firstMHz >= lowestMHz && range.firstMHz <= highestMHz && range.lastMHz >= lowestMHz
        && range.lastMHz <= highestMHz;
}

// One channel per 5 MHz step, numbered from 2412 MHz = 1; 2484 MHz alone is channel 14.
bool AddTwoGhzChannels(const BandPlan* plan, std::vector<std::uint8_t>& channels)
{
    if (plan == nullptr)
        return false;
    for (const FrequencyRange& range : plan->Ranges()) {
        // Any range outside 2412..2484 MHz fails the whole list, even after channels from earlier
        // ranges were added.
        if (!InBand(range, kTwoGhzLowestMHz, kTwoGhzHighestMHz))
            return false;
        if (range.firstMHz == kTwoGhzHighestMHz && range.lastMHz == kTwoGhzHighestMHz) {
            channels.push_back(kChannel14);
            continue;
        }
        // channel starts one below the first channel and is stepped before each push: for
        // 2412..2472 it starts at 0 and yields 1 through 13.
        int channel = (range.firstMHz - kTwoGhzLowestMHz) / kChannelSpacingMHz;
        for (int mhz = range.firstMHz; mhz <= range.lastMHz; mhz += kChannelSpacingMHz) {
            ++channel;
            // A range that runs past channel 14 fails: 2457..2484 steps through 2457, 2462 and on
            // to 2482, which reaches channel 15.
            if (channel > kChannel14 || channel <= 0)
                return false;
            channels.push_back(static_cast<std::uint8_t>(channel));
        }
    }
    return true;
}

// 5 GHz channels 20 MHz apart: channel = (frequency - 5000) / 5.
void AddSpacedChannels(const FrequencyRange& range, std::vector<std::uint8_t>& channels)
{
    // Counts inclusive 20 MHz steps: 5180..5240 gives (60 + 20) / 20 = 4 channels from (5180 -
    // 5000) / 5 = 36, that is 36, 40, 44 and 48; a single-frequency range gives one channel.
    const int count = (range.lastMHz - range.firstMHz + 20) / 20;
    const int first = (range.firstMHz - kFiveGhzBaseMHz) / kChannelSpacingMHz;
    for (int i = 0; i < count; ++i)
        channels.push_back(static_cast<std::uint8_t>(first + 4 * i));
}

// Ranges outside 5000..5999 MHz are passed over.
bool AddFiveGhzChannels(const BandPlan* plan, std::vector<std::uint8_t>& channels)
{
    if (plan == nullptr)
        return false;
    for (const FrequencyRange& range : plan->Ranges())
        if (InBand(range, kFiveGhzBaseMHz, kFiveGhzHighestMHz))
            AddSpacedChannels(range, channels);
    return true;
}

bool AddTurboChannels(const BandPlan* plan, std::vector<std::uint8_t>& channels)
{
    if (plan == nullptr)
        return false;
    for (const FrequencyRange& range : plan->Ranges()) {
        // Unlike a 5 GHz plan, a turbo range outside 5000..6000 MHz fails the whole list instead
        // of being passed over.
        if (!InBand(range, kFiveGhzBaseMHz, kTurboHighestMHz))
            return false;
        AddSpacedChannels(range, channels);
    }
    return true;
}

} // namespace

// Expose the constant tables as read-only views that stay valid for the whole program.
std::span<const CountryDomain> CountryTable() { return kCountries; }
std::span<const RegulatoryDomain> DomainTable() { return kDomains; }
std::span<const BandPlan> FiveGhzPlans() { return kFiveGhzPlans; }
std::span<const BandPlan> TurboPlans() { return kTurboPlans; }
std::span<const BandPlan> TwoGhzPlans() { return kTwoGhzPlans; }

bool BuildChannelList(std::uint16_t countryCode, std::uint32_t mode, std::vector<std::uint8_t>& channels)
{
    // The list is cleared first, so a false return may leave behind the channels added before the
    // step that failed.
    channels.clear();
    const RegulatoryDomain* domain = DomainOfCountry(countryCode);
    // mode is read as a bit mask; 0, 1 and any value above kWirelessModeTurbo11a are refused, as
    // is a country with no domain.
    if (domain == nullptr || mode > kWirelessModeTurbo11a || mode <= 1)
        return false;
    // 11b and 11g share the 2.4 GHz plan, so asking for both adds its channels only once.
    if ((mode & (kWirelessMode11b | kWirelessMode11g)) != 0
        && !AddTwoGhzChannels(FindPlan(kTwoGhzPlans, domain->twoGhzPlan), channels))
        return false;
    if ((mode & kWirelessMode11a) != 0 && !AddFiveGhzChannels(FindPlan(kFiveGhzPlans, domain->fiveGhzPlan), channels))
        return false;
    // The turbo plan is found by the domain's 5 GHz key, not by a key of its own.
    if ((mode & kWirelessModeTurbo11a) != 0 && !AddTurboChannels(FindPlan(kTurboPlans, domain->fiveGhzPlan), channels))
        return false;
    // Sorted ascending but not deduplicated, so a channel produced by both the 5 GHz and the turbo
    // plan appears twice.
    std::ranges::sort(channels);
    return true;
}

bool BuildChannelList(std::string_view countryCode, std::uint32_t mode, std::vector<std::uint8_t>& channels)
{
    // The text code is converted first; an unknown code fails just like an unknown numeric one.
    return BuildChannelList(CountryCodeFromText(countryCode), mode, channels);
}

std::uint32_t ChannelToFrequency(std::uint32_t channel, std::uint32_t mode)
{
    // Results are in kHz: channel 1 gives 1 * 5000 + 2407000 = 2412000, channel 14 is 2484000 as a
    // special case, and for 11a channel 36 gives 5180000.
    if (mode == kWirelessMode11b || mode == kWirelessMode11g)
        return channel == kChannel14 ? 2484000 : channel * 5000 + 2407000;
    if (mode == kWirelessMode11a)
        return channel * 5000 + 5000000;
    // Any other mode, including turbo and combined bit masks, gives 0.
    return 0;
}

std::string_view CountryName(std::string_view countryCode)
{
    const auto named = std::ranges::find(kCountryNames, countryCode, &NamedCountry::code);
    return named == std::end(kCountryNames) ? kDefaultCountryName : named->name;
}
