// The one translation table between the wireless-mode codes the program uses
// (0x02 802.11b, 0x04 802.11g, 0x08 802.11a, 0x10 108 Mbit/s 802.11a,
// 0x40 108 Mbit/s 802.11g) and the MX-10 driver's encodings.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

struct WirelessModeRow {
    std::uint32_t channelFlags;
    std::uint32_t modeCode;
    std::uint32_t netBandBit;
    std::uint32_t adHocBand;
    std::string_view label;
};

class WirelessModes {
public:
    // The rows, in table order.
    static std::span<const WirelessModeRow> Rows();

    // NetBand bits of every row whose mode code lies wholly in codes.
    static std::uint32_t ModesToNetBand(std::uint32_t codes);
    // Mode codes of every row whose NetBand bit lies in the low byte of bits.
    static std::uint32_t NetBandToModes(std::uint32_t bits);
    // Mode codes of every row whose channel flags lie in flags (bits 8 to 12).
    static std::uint32_t ChannelFlagsToModes(std::uint32_t flags);
    // The ad-hoc band code of one mode code (0 for 0x02 and unknown codes), and back.
    static std::uint32_t AdHocBandOf(std::uint32_t modeCode);
    static std::uint32_t ModeOfAdHocBand(std::uint32_t band);
    // The adapter's capability bits (NetBand encoding) as mode codes.
    static std::uint32_t CapabilitiesToModes(std::uint32_t bits);
};
