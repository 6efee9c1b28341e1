/*
 * Derives the mode rules from kModes, which holds one row per PhyMode with its capability code,
 * NetBand bit, ad-hoc code and two channel-flag encodings. FactsOf finds a mode's row. The other
 * rules, from joining a network to the status-block flags, go through that table or through a
 * switch on the mode.
 */
#include "sim/PhyModes.h"

#include "sim/Mx10Layouts.h"

#include <algorithm>
#include <iterator>

namespace sim {

namespace {

struct ModeFacts {
    PhyMode mode;
    unsigned wirelessMode;  // the scenario's capability code
    std::uint32_t netBand;
    std::uint32_t adHocBand;
    std::uint32_t flagsVersion3;
    std::uint32_t flags;    // every other version
};

// Every PhyMode has a row here, and FactsOf dereferences its search result without checking, so a
// new mode needs a row. TurboG shares g's flag values.
constexpr ModeFacts kModes[] = {
    {PhyMode::B, kMode11b, kNetBandB, kAdHocBandB, 0x0A00, 0x1200},
    {PhyMode::G, kMode11g, kNetBandG, kAdHocBandG, 0x0C00, 0x1400},
    {PhyMode::A, kMode11a, kNetBandA, kAdHocBandA, 0x1400, 0x2400},
    {PhyMode::TurboA, kModeTurboA, kNetBandTurboA, kAdHocBandTurboA, 0x1500, 0x2500},
    {PhyMode::TurboG, kModeTurboG, kNetBandTurboG, kAdHocBandTurboG, 0x0C00, 0x1400},
};

const ModeFacts& FactsOf(PhyMode mode)
{
    return *std::find_if(std::begin(kModes), std::end(kModes), [mode](const ModeFacts& facts) { return facts.mode == mode; });
}

bool Allows(std::uint32_t netBand, PhyMode mode) { return (netBand & FactsOf(mode).netBand) != 0; }

// The first of two modes the bits allow.
std::optional<PhyMode> FirstAllowed(std::uint32_t netBand, PhyMode preferred, PhyMode fallback)
{
    if (Allows(netBand, preferred))
        return preferred;
    if (Allows(netBand, fallback))
        return fallback;
    return std::nullopt;
}

bool Is5GHz(PhyMode mode) { return mode == PhyMode::A || mode == PhyMode::TurboA; }

bool IsTurbo(PhyMode mode) { return mode == PhyMode::TurboA || mode == PhyMode::TurboG; }

} // namespace

std::uint32_t CapabilityNetBand(unsigned wirelessModes)
{
    std::uint32_t bits = 0;
    // ORs the NetBand bit of each mode whose capability code bit is set; no bits set gives 0.
    for (const ModeFacts& facts : kModes)
        if (wirelessModes & facts.wirelessMode)
            bits |= facts.netBand;
    return bits;
}

std::optional<PhyMode> ModeToJoin(Band band, std::uint32_t allowedNetBand)
{
    switch (band) {
    // Band b names b twice, so only b joins it.
    case Band::B: return FirstAllowed(allowedNetBand, PhyMode::B, PhyMode::B);
    case Band::G: return FirstAllowed(allowedNetBand, PhyMode::G, PhyMode::B);
    case Band::A: return FirstAllowed(allowedNetBand, PhyMode::A, PhyMode::TurboA);
    }
    return std::nullopt;
}

std::optional<PhyMode> ModeOfAdHocBand(std::uint32_t code, std::uint32_t capabilityNetBand)
{
    // Takes the first row with that ad-hoc code, then refuses it if the adapter lacks that mode.
    const auto found = std::find_if(std::begin(kModes), std::end(kModes), [code](const ModeFacts& facts) { return facts.adHocBand == code; });
    if (found == std::end(kModes) || !Allows(capabilityNetBand, found->mode))
        return std::nullopt;
    return found->mode;
}

std::uint32_t ChannelFlags(PhyMode mode, std::uint32_t configurationVersion)
{
    return configurationVersion == 3 ? FactsOf(mode).flagsVersion3 : FactsOf(mode).flags;
}

std::vector<std::uint8_t> RatesOfMode(PhyMode mode)
{
    switch (mode) {
    // Rates are in 500 kbit/s units: 2 is 1 Mbit/s and 108 is 54 Mbit/s.
    case PhyMode::B: return {2, 4, 11, 22};
    case PhyMode::G:
    case PhyMode::TurboG: return {2, 4, 11, 22, 12, 18, 24, 36, 48, 72, 96, 108};
    case PhyMode::A:
    case PhyMode::TurboA: return {12, 18, 24, 36, 48, 72, 96, 108};
    }
    return {};
}

std::uint8_t TopRate(PhyMode mode, const std::vector<std::uint8_t>& networkRates)
{
    const std::vector<std::uint8_t> own = RatesOfMode(mode);
    std::uint8_t top = 0;
    // Keeps the highest network rate that the mode also offers, or 0 when they share none. Turbo g
    // with a network offering 108 gives 216.
    for (std::uint8_t rate : networkRates)
        if (std::find(own.begin(), own.end(), rate) != own.end())
            top = std::max(top, rate);
    return static_cast<std::uint8_t>(IsTurbo(mode) ? top * 2 : top);
}

PhyMode ListeningMode(std::uint32_t capabilityNetBand)
{
    // Falls back to a even when the capability bits lack it.
    return FirstAllowed(capabilityNetBand, PhyMode::G, PhyMode::B).value_or(PhyMode::A);
}

bool IsFrequencyOfMode(PhyMode mode, std::uint32_t megahertz)
{
    // Both ranges include their end values.
    return Is5GHz(mode) ? megahertz >= 4900 && megahertz <= 5999 : megahertz >= 2412 && megahertz <= 2484;
}

std::uint32_t DefaultFrequencyMhz(PhyMode mode)
{
    switch (mode) {
    case PhyMode::A: return 5180;      // channel 36
    case PhyMode::TurboA: return 5210; // channel 42
    // Modes b, g and turbo g all start at 2437.
    default: return 2437;              // channel 6
    }
}

} // namespace sim
