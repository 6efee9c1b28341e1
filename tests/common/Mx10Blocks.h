// MX-10 blocks as its driver fills them, laid out with the simulator's
// offsets so that the model's own offsets are checked, not repeated.
#pragma once
#include "Le32.h"

#include "sim/Mx10Layouts.h"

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

    Mx10StatusBlock& Byte(std::size_t at, std::uint8_t value)
    {
        bytes.at(at) = value;
        return *this;
    }
    Mx10StatusBlock& Put(std::size_t at, const std::vector<std::uint8_t>& values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            Byte(at + i, values[i]);
        return *this;
    }
    Mx10StatusBlock& Word(std::size_t at, std::uint32_t value) { return Put(at, Le32(value)); }
    Mx10StatusBlock& Text(std::size_t at, const std::string& text) { return Put(at, {text.begin(), text.end()}); }
    // Channel 6 (2437 MHz, mode flags 0x1400) in the United States (domain 0x10), bands b, g and a.
    Mx10StatusBlock& OnChannelSix()
    {
        return Word(Layout::CountryAt, 0x10 << 16 | 0x5553)
            .Word(Layout::CapabilitiesAt, 0x0D)
            .Word(Layout::ChannelAt, 0x1400u << 16 | 2437);
    }
    // Associated with "HomeNet" at BSSID 10:11:12:13:14:15.
    Mx10StatusBlock& LinkedToHomeNet()
    {
        return Word(Layout::AssociatedAt, 1)
            .Text(Layout::NameAt, "HomeNet")
            .Put(Layout::BssidAt, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15});
    }

    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(Layout::Size, 0);
};
