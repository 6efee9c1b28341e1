// The private blocks the MX-10 driver answers with, laid out as Mx10Layouts.h
// gives them: the status block and the band information of the networks heard.
#pragma once
#include "sim/PhyModes.h"
#include "sim/Scenario.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// The link as the status block tells it.
struct LinkReport {
    MacAddress bssid{};
    std::string ssid;
    bool adHoc = false;
    std::uint8_t topRate = 0; // 500 kbit/s units
    int signalDbm = 0;
};

struct StatusReport {
    bool radioOn = true;
    PhyMode mode = PhyMode::G;       // of the channel the radio is on
    std::uint32_t megahertz = 0;
    std::optional<LinkReport> link;
    std::uint32_t configurationVersion = 0;
    std::uint16_t countryCode = 0;
    std::uint8_t regulatoryDomain = 0;
    std::uint32_t capabilityNetBand = 0;
};

std::vector<std::uint8_t> EncodeStatusBlock(const StatusReport& report);

// One 88-byte record per network: its BSSID, frequency and band flags.
std::vector<std::uint8_t> EncodeBandInformation(const std::vector<const Network*>& networks);
// The size of those records, worked out without encoding them.
std::size_t BandInformationSize(const std::vector<const Network*>& networks);

} // namespace sim
