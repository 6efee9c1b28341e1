/*
 * Converts between dotted IPv4 text and 32-bit numbers whose first octet is the most significant
 * byte, and classifies host addresses and their class masks. ParseDottedAddress reads each octet
 * with ReadDecimal, which follows "%d" rules.
 */
#include "profiles/IPAddress.h"

#include <cctype>
#include <string_view>

namespace {

constexpr int kOctetCount = 4;
constexpr long long kOctetMax = 255;
// Larger numbers are out of range anyway; stop growing there.
constexpr long long kDecimalCeiling = 1000000;

// Reads one "%d" field from the front of rest: optional white space, an
// optional sign and at least one digit.
bool ReadDecimal(std::string_view& rest, long long& value)
{
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())))
        rest.remove_prefix(1);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest.front())))
        return false;
    value = 0;
    while (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front()))) {
        // Digits past the ceiling are consumed without growing the value, so a long digit run
        // cannot overflow. For example, "99999999" stops growing at 9999999 and is then rejected
        // as above 255.
        if (value < kDecimalCeiling)
            value = value * 10 + (rest.front() - '0');
        rest.remove_prefix(1);
    }
    if (negative)
        value = -value;
    return true;
}

} // namespace

std::uint32_t ParseDottedAddress(const std::string& text)
{
    std::string_view rest = text;
    std::uint32_t address = 0;
    for (int i = 0; i < kOctetCount; ++i) {
        if (i > 0) {
            if (rest.empty() || rest.front() != '.')
                return 0;
            rest.remove_prefix(1);
        }
        long long octet = 0;
        if (!ReadDecimal(rest, octet) || octet < 0 || octet > kOctetMax)
            return 0;
        address = address << 8 | static_cast<std::uint32_t>(octet);
    }
    return address;
}

std::string FormatDottedAddress(std::uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 0xFF) + "."
        + std::to_string(address >> 8 & 0xFF) + "." + std::to_string(address & 0xFF);
}

bool IsHostAddress(std::uint32_t address)
{
    const std::uint32_t first = address >> 24;
    const std::uint32_t last = address & 0xFF;
    // The value 0x00FFFFFF is the top of network 0, and 0xE0000000 is 224.0.0.0.
    return address > 0x00FFFFFFu && address < 0xE0000000u && first != 127 && last != 0 && last != 255;
}

std::uint32_t DefaultMaskFor(std::uint32_t address)
{
    if (!IsHostAddress(address))
        return 0;
    if (address < 0x80000000u)
        return 0xFF000000u;
    if (address <= 0xBFFFFFFFu)
        return 0xFFFF0000u;
    return 0xFFFFFF00u;
}
