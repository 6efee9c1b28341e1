// The regulatory domain the adapter's firmware files each country under, and
// the 16-bit country code the driver exchanges ("US" is 0x5553).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace sim {

// Two characters, the first in the high byte.
std::uint16_t CountryCodeOf(const std::string& country);

// The domain id of a country code the firmware knows; none for any other.
std::optional<std::uint8_t> RegulatoryDomainOf(std::uint16_t countryCode);

} // namespace sim
