/*
 * Finds the regulatory domain the firmware files a country under by linear search. CountryCodeOf
 * packs two letters into 16 bits, and RegulatoryDomainOf walks the table in order, with Lists
 * packing each listed pair the same way and comparing codes. The first row that lists the country
 * gives the domain. A country that no row lists gets none.
 */
#include "sim/CountryDomains.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace sim {

namespace {

// One table row: the id is returned unchanged, and the country list is only ever read through
// Lists.
struct Domain {
    std::uint8_t id;
    std::string_view countries; // two letters each, separated by blanks
};

// Rows are searched top to bottom, so a country listed in two rows resolves to the earlier one.
constexpr Domain kDomains[] = {
    {0x00, "DB"},
    {0x03, "AL DZ BH BY CL CR EC EG GR IN ID JO KZ KW LV LB MK MY MA OM PK PE QA RO RU SA ES SY UA AE VN"},
    {0x07, "IL"},
    {0x08, "BR"},
    {0x10, "NA CO DO GT MX PA PR US"},
    {0x11, "PH"},
    {0x20, "CA"},
    {0x21, "AU HK MO"},
    {0x22, "NZ"},
    {0x30, "AM AZ BE GE IE MC GB"},
    {0x34, "BG"},
    {0x35, "HU LI CH"},
    {0x36, "HR CZ FR SK TR"},
    {0x37, "CY DK EE FI IS IT LT LU NL NO PL PT SI ZA SE"},
    {0x39, "AT DE"},
    {0x40, "JP"},
    {0x41, "J1"},
    {0x42, "SG"},
    {0x43, "J3"},
    {0x45, "KP KR TH UY"},
    {0x47, "AR TW"},
    {0x48, "J2"},
    {0x49, "K2"},
    {0x52, "BN CN IR"},
    {0x55, "BZ BO"},
    {0x56, "VE"},
};

bool Lists(std::string_view countries, std::uint16_t code)
{
    // Steps three characters per country, two letters and a blank, and needs two characters left,
    // so a stray last character is skipped; for "AU HK MO" (size 8) it tests offsets 0, 3 and 6.
    for (std::size_t at = 0; at + 1 < countries.size(); at += 3)
        if (CountryCodeOf(std::string(countries.substr(at, 2))) == code)
            return true;
    return false;
}

} // namespace

std::uint16_t CountryCodeOf(const std::string& country)
{
    // A missing character reads as a blank and characters past the second are ignored, so "U"
    // packs as 'U' << 8 | ' ' and "USA" packs like "US".
    const auto character = [&country](std::size_t i) { return static_cast<std::uint8_t>(i < country.size() ? country[i] : ' '); };
    return static_cast<std::uint16_t>(character(0) << 8 | character(1));
}

std::optional<std::uint8_t> RegulatoryDomainOf(std::uint16_t countryCode)
{
    const auto found = std::find_if(std::begin(kDomains), std::end(kDomains),
                                    [countryCode](const Domain& domain) { return Lists(domain.countries, countryCode); });
    if (found == std::end(kDomains))
        return std::nullopt;
    return found->id;
}

} // namespace sim
