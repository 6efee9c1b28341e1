/*
 * Holds the one mode table that every translation walks; each row ties a mode code to its channel
 * flags, NetBand bit, ad-hoc band and label. The bit-set translations OR together the target field
 * of every row whose source field lies wholly within the input, so several rows can add to one
 * result. The ad-hoc lookups instead return the first row that matches exactly.
 */
#include "models/WirelessModes.h"


namespace {

// Only bits 8 to 12 of the flags are compared. For example, flags 0x0C00 hold both 0x0C00 rows and
// give 0x04 | 0x40 = 0x44, but 0x0A00 is not within 0x0C00.
constexpr std::uint32_t ChannelFlagMask = 0x1F00;

constexpr WirelessModeRow rows[] = {
    {0x1400, 0x08, 0x01, 1, "54Mbps 802.11a(5GHz)"},
    {0x0A00, 0x02, 0x04, 0, "11Mbps 802.11b(2.4GHz)"},
    {0x0C00, 0x04, 0x08, 3, "54Mbps 802.11g(2.4GHz)"},
    {0x1500, 0x10, 0x02, 2, "108Mbps 802.11a(5GHz)"},
    {0x0C00, 0x40, 0x10, 4, "108Mbps 802.11g(2.4GHz)"},
};

// True when every set bit of part is also set in whole, so a row with several bits needs all of
// them present.
bool Within(std::uint32_t part, std::uint32_t whole) { return (part & whole) == part; }

} // namespace

std::span<const WirelessModeRow> WirelessModes::Rows() { return rows; }

std::uint32_t WirelessModes::ModesToNetBand(std::uint32_t codes)
{
    std::uint32_t bits = 0;
    for (const WirelessModeRow& row : rows)
        if (Within(row.modeCode, codes))
            bits |= row.netBandBit;
    return bits;
}

std::uint32_t WirelessModes::NetBandToModes(std::uint32_t bits)
{
    std::uint32_t codes = 0;
    for (const WirelessModeRow& row : rows)
        if (Within(row.netBandBit, bits & 0xFF))
            codes |= row.modeCode;
    return codes;
}

std::uint32_t WirelessModes::ChannelFlagsToModes(std::uint32_t flags)
{
    std::uint32_t codes = 0;
    for (const WirelessModeRow& row : rows)
        if (Within(row.channelFlags & ChannelFlagMask, flags & ChannelFlagMask))
            codes |= row.modeCode;
    return codes;
}

std::uint32_t WirelessModes::AdHocBandOf(std::uint32_t modeCode)
{
    for (const WirelessModeRow& row : rows)
        if (row.modeCode == modeCode)
            return row.adHocBand;
    return 0;
}

// The 802.11b row holds band 0, so a band of 0 gives 0x02 even though AdHocBandOf also returns 0
// for unknown codes.
std::uint32_t WirelessModes::ModeOfAdHocBand(std::uint32_t band)
{
    for (const WirelessModeRow& row : rows)
        if (row.adHocBand == band)
            return row.modeCode;
    return 0;
}

std::uint32_t WirelessModes::CapabilitiesToModes(std::uint32_t bits)
{
    // The capability bits use the NetBand encoding.
    return NetBandToModes(bits);
}
