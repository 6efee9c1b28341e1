// Channel lists from the regulatory tables, frequencies of channels, and
// country names.
#include "models/RegulatoryTables.h"
#include "sim/CountryDomains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace {

using Channels = std::vector<std::uint8_t>;

// Tests the regulatory tables: BuildChannelList for country and mode pairs, the numeric form of
// country codes, the country-to-domain table checked against the simulated firmware's own,
// ChannelToFrequency, and CountryName. Every and Join build the expected channel lists; Every(36,
// 64, 4), for example, gives 36, 40, ..., 64. Each case pairs the expected return value with the
// expected list, because a call can return false yet leave a partial list, as the AL and K2 cases
// show.
Channels Every(int first, int last, int step = 1)
{
    Channels channels;
    for (int channel = first; channel <= last; channel += step)
        channels.push_back(static_cast<std::uint8_t>(channel));
    return channels;
}

Channels Join(std::initializer_list<Channels> parts)
{
    Channels all;
    for (const Channels& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct ChannelListCase {
    const char* country;
    std::uint32_t mode;
    bool complete;
    Channels channels;
};

TEST(RegulatoryTablesTest, ChannelListsOfCountriesAndModes)
{
    // A mode with both 0x02 and 0x08 set gives the 2.4 GHz list followed by this one, while 0x06
    // gives channels 1 to 11 only once; modes 0x00, 0x01, 0x18 and 0x20 fail with an empty list.
    const Channels usFiveGhz = Join({Every(36, 64, 4), Every(149, 165, 4)});
    const ChannelListCase cases[] = {
        {"US", 0x02, true, Every(1, 11)},
        {"US", 0x04, true, Every(1, 11)},
        {"US", 0x08, true, usFiveGhz},
        {"US", 0x10, true, {42, 50, 54, 58, 152, 156, 160}},
        {"US", 0x06, true, Every(1, 11)},
        {"US", 0x0A, true, Join({Every(1, 11), usFiveGhz})},
        {"JP", 0x04, true, Every(1, 14)},
        {"JP", 0x08, true, {34, 38, 42, 46}},
        {"JP", 0x10, false, {}},  // 5 GHz key 0x140 has no turbo plan
        {"CA", 0x10, false, {}},  // nor has 0x120
        {"AL", 0x02, true, Every(1, 13)},
        {"AL", 0x08, false, {}},  // 5 GHz key 0x198 has no plan
        {"AL", 0x10, false, {}},
        {"AL", 0x0A, false, Every(1, 13)}, // the 2.4 GHz channels come first and stay
        {"K2", 0x02, false, Every(1, 13)}, // second range 2312-2372 lies outside the band
        {"K2", 0x08, true, {149, 153, 157, 161}},
        {"IL", 0x02, true, {5, 6, 7}},
        {"J3", 0x08, true, {8, 12, 16, 34, 38, 42, 46}}, // 4920-4980 lies outside 5000..5999
        {"DB", 0x04, true, Every(1, 14)},
        {"DB", 0x08, true, Join({Every(24, 140, 4), Every(149, 165, 4)})},
        {"XX", 0x02, false, {}},
        {"us", 0x02, false, {}},
        {"U", 0x02, false, {}},
        {"US", 0x00, false, {}},
        {"US", 0x01, false, {}},
        {"US", 0x18, false, {}},
        {"US", 0x20, false, {}},
    };
    for (const ChannelListCase& c : cases) {
        // The list starts with stale values, so each case also proves it is cleared first, even
        // when the call fails and leaves it empty.
        Channels channels = {99, 98}; // emptied first
        EXPECT_EQ(c.complete, BuildChannelList(c.country, c.mode, channels)) << c.country << " " << c.mode;
        EXPECT_EQ(c.channels, channels) << c.country << " " << c.mode;
    }
}

TEST(RegulatoryTablesTest, NumericCountryCodeHasTheFirstLetterHigh)
{
    // The first letter fills the high byte and the second the low one. A missing letter counts as
    // a space (0x20), and letters past the second are ignored, so "USA" gives the same code as
    // "US".
    EXPECT_EQ(0x5553, CountryCodeFromText("US"));
    EXPECT_EQ(0x5520, CountryCodeFromText("U"));
    EXPECT_EQ(0x2020, CountryCodeFromText(""));
    EXPECT_EQ(0x5553, CountryCodeFromText("USA"));
    Channels channels;
    // The brace-initialised std::uint16_t selects the numeric overload; swapping the bytes gives
    // "SU", which has no channel plan.
    EXPECT_TRUE(BuildChannelList(std::uint16_t{0x5553}, 0x02, channels));
    EXPECT_EQ(Every(1, 11), channels);
    EXPECT_FALSE(BuildChannelList(std::uint16_t{0x5355}, 0x02, channels)) << "SU";
}

// Every country the simulated firmware files under a domain, from its own table: the
// two tables are written apart, so each checks the other.
std::map<std::uint16_t, std::uint8_t> CountriesTheFirmwareKnows()
{
    // The second character may be a letter or a digit, so 26 × 36 = 936 codes are tried, and only
    // those the simulation files under a domain are kept.
    const std::string second = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::map<std::uint16_t, std::uint8_t> countries;
    for (char first = 'A'; first <= 'Z'; ++first)
        for (char next : second) {
            const std::uint16_t code = sim::CountryCodeOf(std::string{first, next});
            if (const auto domain = sim::RegulatoryDomainOf(code))
                countries[code] = *domain;
        }
    return countries;
}

TEST(RegulatoryTablesTest, EveryCountryHasItsDomainAndEveryDomainIsKnown)
{
    const std::map<std::uint16_t, std::uint8_t> expected = CountriesTheFirmwareKnows();
    // Besides the matching counts, each country entry must carry the simulation's domain and a
    // domain id present in DomainTable, whose 35 ids are all distinct.
    ASSERT_EQ(99u, expected.size());
    ASSERT_EQ(99u, CountryTable().size());
    std::set<std::uint8_t> domainIds;
    for (const RegulatoryDomain& domain : DomainTable())
        domainIds.insert(domain.id);
    EXPECT_EQ(35u, DomainTable().size());
    EXPECT_EQ(35u, domainIds.size());

    for (const CountryDomain& entry : CountryTable()) {
        const auto wanted = expected.find(entry.country);
        ASSERT_NE(expected.end(), wanted) << std::hex << entry.country;
        EXPECT_EQ(wanted->second, entry.domainId) << std::hex << entry.country;
        EXPECT_TRUE(domainIds.contains(entry.domainId)) << std::hex << entry.country;
    }
    // Pins the table's order at both ends: it starts at DB and ends at VN.
    EXPECT_EQ(CountryCodeFromText("DB"), CountryTable().front().country);
    EXPECT_EQ(CountryCodeFromText("VN"), CountryTable().back().country);
}

TEST(RegulatoryTablesTest, ChannelToFrequencyByMode)
{
    // Frequencies are in kHz. For channels 1 to 13 they are 2407 MHz plus 5 MHz per channel,
    // channel 14 is 2484 MHz under either 0x02 or 0x04, and under 0x08 they are 5000 MHz plus 5
    // MHz per channel, so 36 gives 5180000. Mode 0x10, the combined mode 0x06 and mode 0 all give
    // 0.
    const std::tuple<std::uint32_t, std::uint32_t, std::uint32_t> cases[] = {
        {6, 0x04, 2437000}, {1, 0x02, 2412000}, {13, 0x02, 2472000}, {14, 0x02, 2484000}, {14, 0x04, 2484000},
        {36, 0x08, 5180000}, {165, 0x08, 5825000}, {42, 0x10, 0}, {6, 0x06, 0}, {6, 0x00, 0},
    };
    for (const auto& [channel, mode, frequency] : cases)
        EXPECT_EQ(frequency, ChannelToFrequency(channel, mode)) << channel << " mode " << mode;
}

TEST(RegulatoryTablesTest, CountryNames)
{
    // Only an exact, uppercase, two-letter known code gets its own name; unknown, lowercase, empty
    // and three-letter codes all fall back to "United States".
    const std::pair<const char*, const char*> cases[] = {
        {"GB", "U.K."},     {"AT", "Austria"}, {"CH", "Switzerland"}, {"NL", "Netherlands"},
        {"JP", "Japan"},    {"XX", "United States"}, {"US", "United States"}, {"", "United States"},
        {"gb", "United States"}, {"GBR", "United States"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(name, CountryName(code)) << code;
}

} // namespace
