/*
 * Fills the MX-10 driver's status block and band records, zeroed at the start, from a StatusReport
 * and the networks heard, using the offsets in StatusBlockLayout and BandRecordLayout.
 * BandInformationSize computes the same byte count that EncodeBandInformation allocates, so a size
 * query and the encoding agree.
 */
#include "sim/Mx10Records.h"

#include "platform/ByteOrder.h"
#include "sim/Mx10Layouts.h"

#include <algorithm>

namespace sim {

namespace {

constexpr int kSignalLevelOffset = 95;

// Rate bytes are whole Mbit/s; 5.5 is written 5.
std::uint8_t Megabits(std::uint8_t units) { return static_cast<std::uint8_t>(units / 2); }

// Both rate bytes come from the one top rate: 108 halves to 54 and 11 to 5. The name stops at
// NameCapacity - 1 bytes, so the zeroed block keeps a zero after it.
void WriteLink(std::uint8_t* block, const LinkReport& link)
{
    using S = StatusBlockLayout;
    block[S::TransmitRateAt] = Megabits(link.topRate);
    block[S::ReceiveRateAt] = Megabits(link.topRate);
    WriteLe32(block + S::SignalLevelAt, static_cast<std::uint32_t>(link.signalDbm + kSignalLevelOffset));
    WriteLe32(block + S::AssociatedAt, 1);
    std::copy(link.bssid.begin(), link.bssid.end(), block + S::BssidAt);
    std::copy_n(link.ssid.begin(), std::min(link.ssid.size(), S::NameCapacity - 1), block + S::NameAt);
    WriteLe32(block + S::LinkFlagAt, 1);
    WriteLe32(block + S::AdHocAt, link.adHoc ? 1 : 0);
}

std::uint32_t BandFlags(Band band) { return band == Band::B ? 0 : kBandFlagOfdm; }

} // namespace

std::vector<std::uint8_t> EncodeStatusBlock(const StatusReport& report)
{
    using S = StatusBlockLayout;
    // The block starts all zero. A radio that is off leaves the channel word zero, and no link
    // leaves every link field zero.
    std::vector<std::uint8_t> block(S::Size);
    if (report.radioOn)
        WriteLe32(block.data() + S::ChannelAt, ChannelFlags(report.mode, report.configurationVersion) << 16 | report.megahertz);
    if (report.link)
        WriteLink(block.data(), *report.link);
    WriteLe32(block.data() + S::CountryAt, std::uint32_t{report.regulatoryDomain} << 16 | report.countryCode);
    WriteLe32(block.data() + S::CapabilitiesAt, report.capabilityNetBand);
    return block;
}

std::size_t BandInformationSize(const std::vector<const Network*>& networks)
{
    return networks.size() * BandRecordLayout::Size;
}

std::vector<std::uint8_t> EncodeBandInformation(const std::vector<const Network*>& networks)
{
    using B = BandRecordLayout;
    std::vector<std::uint8_t> records(BandInformationSize(networks));
    for (std::size_t i = 0; i < networks.size(); ++i) {
        std::uint8_t* record = records.data() + i * B::Size;
        const Network& network = *networks[i];
        std::copy(network.bssid.begin(), network.bssid.end(), record + B::BssidAt);
        // Kilohertz are cut to whole megahertz, so 2437000 becomes 2437. Band b gets no flag bits.
        WriteLe32(record + B::ChannelAt, BandFlags(network.band) << 16 | network.frequencyKhz / 1000);
    }
    return records;
}

} // namespace sim
