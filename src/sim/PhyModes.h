// The radio's operating modes and the rules that tie them to networks, the
// adapter's capabilities and the driver's encodings: which mode joins a
// network of a band, how the status block names a mode, the rates a mode runs.
#pragma once
#include "sim/Scenario.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

enum class PhyMode { B, G, A, TurboA, TurboG };

// The adapter's wireless-mode capabilities as NetBand bits.
std::uint32_t CapabilityNetBand(unsigned wirelessModes);

// The mode a station allowed the given NetBand bits joins a network of this
// band with: b needs b; g runs g, else b; a runs a, else turbo a.
std::optional<PhyMode> ModeToJoin(Band band, std::uint32_t allowedNetBand);

// The mode of an ad-hoc band code, when the adapter has it.
std::optional<PhyMode> ModeOfAdHocBand(std::uint32_t code, std::uint32_t capabilityNetBand);

// Status-block channel flags: configuration version 3 has its own encoding.
std::uint32_t ChannelFlags(PhyMode mode, std::uint32_t configurationVersion);

// The highest rate (500 kbit/s units) a mode runs with a network's rates;
// turbo doubles it.
std::uint8_t TopRate(PhyMode mode, const std::vector<std::uint8_t>& networkRates);
// The rates a mode offers on its own.
std::vector<std::uint8_t> RatesOfMode(PhyMode mode);

// The mode the radio listens in while it has no link: g, else b, else a.
PhyMode ListeningMode(std::uint32_t capabilityNetBand);

// Whether a frequency lies in the mode's band, and where a cell of the mode
// starts when it is given none.
bool IsFrequencyOfMode(PhyMode mode, std::uint32_t megahertz);
std::uint32_t DefaultFrequencyMhz(PhyMode mode);

} // namespace sim
