// MX-10 blocks as its driver fills them, laid out with the simulator's
// offsets so that the model's own offsets are checked, not repeated.
#pragma once
#include "Le32.h"

#include "sim/Mx10Layouts.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// The configuration block a query answers: only its leading version word is set.
inline std::vector<std::uint8_t> Mx10ConfigurationReply(std::uint32_t version)
{
    std::vector<std::uint8_t> block = Le32(version);
    block.resize(sim::ConfigurationBlockLayout::QuerySize);
    return block;
}

// The status block, 280 bytes.
struct Mx10StatusBlock {
    using Layout = sim::StatusBlockLayout;

    Mx10StatusBlock& Word(std::size_t at, std::uint32_t value)
    {
        const std::vector<std::uint8_t> word = Le32(value);
        std::copy(word.begin(), word.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return *this;
    }
    Mx10StatusBlock& Byte(std::size_t at, std::uint8_t value)
    {
        bytes.at(at) = value;
        return *this;
    }
    Mx10StatusBlock& Text(std::size_t at, const std::string& text)
    {
        std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return *this;
    }
    // Channel 6 (2437 MHz, mode flags 0x1400) in the United States (domain 0x10), bands b, g and a.
    Mx10StatusBlock& OnChannelSix()
    {
        return Word(Layout::CountryAt, 0x10 << 16 | 0x5553).Word(Layout::CapabilitiesAt, 0x0D).Word(Layout::ChannelAt, 0x1400u << 16 | 2437);
    }
    // Associated with "HomeNet" at BSSID 10:11:12:13:14:15.
    Mx10StatusBlock& LinkedToHomeNet()
    {
        Word(Layout::AssociatedAt, 1).Text(Layout::NameAt, "HomeNet");
        for (std::uint8_t i = 0; i < 6; ++i)
            Byte(Layout::BssidAt + i, static_cast<std::uint8_t>(0x10 + i));
        return *this;
    }

    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(Layout::Size, 0);
};
