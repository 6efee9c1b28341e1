/*
 * Builds the NDIS records the driver returns from scenario Networks and Associations, at the
 * offsets NdisLayouts.h gives. EncodeBssidList writes an item count and then one EncodeBssidRecord
 * per network. BssidListSize predicts that list's size without building it. The record and its
 * size both go through RecordLength and BeaconIes, so predicted and encoded sizes match.
 * CapabilityOf gives the same bits to beacon elements and to association information.
 */
#include "sim/NdisRecords.h"

#include "platform/ByteOrder.h"
#include "sim/NdisLayouts.h"

#include <algorithm>

namespace sim {

namespace {

constexpr std::uint16_t kCapabilityEss = 0x0001;
constexpr std::uint16_t kCapabilityIbss = 0x0002;
constexpr std::uint16_t kCapabilityPrivacy = 0x0010;
constexpr std::uint16_t kCapabilityShortPreamble = 0x0020;
constexpr std::uint16_t kCapabilityShortSlotTime = 0x0400;
// Request and response fixed fields present (NDIS_802_11_AI_REQFI_*, NDIS_802_11_AI_RESFI_*).
constexpr std::uint16_t kRequestCapabilities = 0x1;
constexpr std::uint16_t kRequestListenInterval = 0x2;
constexpr std::uint16_t kResponseCapabilities = 0x1;
constexpr std::uint16_t kResponseStatusCode = 0x2;
constexpr std::uint16_t kResponseAssociationId = 0x4;
constexpr std::uint16_t kListenInterval = 3;

using L = NdisWlanBssidLayout;

// The return after the switch covers a Band value outside the three named ones.
std::uint32_t NetworkTypeOf(Band band)
{
    switch (band) {
    case Band::B: return kNetworkTypeDs;
    case Band::G: return kNetworkTypeOfdm24;
    case Band::A: return kNetworkTypeOfdm5;
    }
    return kNetworkTypeDs;
}

// Adds 3 and clears the low two bits: 116 stays 116, and 146 becomes 148.
std::uint32_t RoundUpTo4(std::size_t size) { return static_cast<std::uint32_t>((size + 3) & ~std::size_t{3}); }

// The written length is passed in rather than taken from the name. It can therefore differ from
// the bytes copied, which stop at 32.
void WriteSsid(std::uint8_t* at, std::uint32_t claimedLength, const std::string& name)
{
    WriteLe32(at + NdisSsidLayout::SsidLengthAt, claimedLength);
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), NdisSsidLayout::SsidSize), at + NdisSsidLayout::SsidAt);
}

// Only the length of the frequency-hopping part is set; its other fields stay zero from the
// buffer. DsConfig takes the frequency in kHz unchanged.
void WriteConfiguration(std::uint8_t* at, const Network& network)
{
    using C = NdisConfigurationLayout;
    WriteLe32(at + C::LengthAt, C::Size);
    WriteLe32(at + C::BeaconPeriodAt, kBeaconPeriod);
    WriteLe32(at + C::AtimWindowAt, 0);
    WriteLe32(at + C::DsConfigAt, network.frequencyKhz);
    WriteLe32(at + C::FhLengthAt, C::FhSize);
}

// The capability field of the network's beacons.
std::uint16_t CapabilityOf(const Network& network)
{
    // An open g infrastructure network gives 0x0001 | 0x0020 | 0x0400 = 0x0421. A secured b ad-hoc
    // network gives 0x0002 | 0x0010 | 0x0020 = 0x0032.
    std::uint16_t capability = network.mode == NetworkMode::AdHoc ? kCapabilityIbss : kCapabilityEss;
    if (network.security != Security::Open)
        capability |= kCapabilityPrivacy;
    if (network.band != Band::A)
        capability |= kCapabilityShortPreamble;
    if (network.band == Band::G)
        capability |= kCapabilityShortSlotTime;
    return capability;
}

// Timestamp, beacon interval, capabilities, then the elements.
std::vector<std::uint8_t> BeaconIes(const Network& network, std::uint64_t timestamp)
{
    // The 12 fixed bytes come first and the elements follow. The DS parameter set is left out for
    // band a.
    std::vector<std::uint8_t> ies(FixedIesLayout::Size);
    WriteLe64(ies.data() + FixedIesLayout::TimestampAt, timestamp);
    WriteLe16(ies.data() + FixedIesLayout::BeaconIntervalAt, kBeaconPeriod);
    WriteLe16(ies.data() + FixedIesLayout::CapabilitiesAt, CapabilityOf(network));
    InformationElements elements;
    elements.Ssid(network.BroadcastName()).Rates(AdvertisedRates(network));
    if (network.band != Band::A)
        elements.DsParameterSet(ChannelOfFrequency(network.frequencyKhz));
    if (network.IsWpa())
        elements.Wpa(OfferedSuites(network));
    ies.insert(ies.end(), elements.Bytes().begin(), elements.Bytes().end());
    return ies;
}

// A record's Length: the plain record's fixed size, or the extended one's elements rounded up to 4 bytes.
std::uint32_t RecordLength(BssidRecordForm form, std::size_t iesSize)
{
    // The plain form is 104 bytes whatever iesSize is. An extended record with 30 bytes of
    // elements is 116 + 30 = 146, rounded to 148.
    return form == BssidRecordForm::Extended ? RoundUpTo4(L::IesAt + iesSize) : L::PlainSize;
}

} // namespace

std::vector<std::uint8_t> EncodeBssidRecord(const Network& network, BssidRecordForm form, std::uint64_t timestamp)
{
    const bool extended = form == BssidRecordForm::Extended;
    // Elements are built only for the extended form, since the plain record has no place for them.
    const std::vector<std::uint8_t> ies = extended ? BeaconIes(network, timestamp) : std::vector<std::uint8_t>();
    const std::uint32_t length = RecordLength(form, ies.size());
    // The buffer starts zeroed, so rounding padding, unused rate slots and unset fields read as
    // zero.
    std::vector<std::uint8_t> record(length);
    std::uint8_t* at = record.data();
    const std::string name = network.BroadcastName();
    WriteLe32(at + L::LengthAt, length);
    std::copy(network.bssid.begin(), network.bssid.end(), at + L::MacAddressAt);
    // A scenario ssidLength overrides the claimed length. The name bytes written are still the
    // broadcast name, cut at 32.
    WriteSsid(at + L::SsidAt, network.ssidLength.value_or(static_cast<std::uint32_t>(name.size())), name);
    WriteLe32(at + L::PrivacyAt, network.security == Security::Open ? 0 : 1);
    // A negative dBm is stored as its 32-bit two's complement, so -60 becomes 0xFFFFFFC4.
    WriteLe32(at + L::RssiAt, static_cast<std::uint32_t>(network.signalDbm));
    WriteLe32(at + L::NetworkTypeInUseAt, NetworkTypeOf(network.band));
    WriteConfiguration(at + L::ConfigurationAt, network);
    WriteLe32(at + L::InfrastructureModeAt,
              network.mode == NetworkMode::AdHoc ? kInfrastructureIbss : kInfrastructureBss);
    const std::vector<std::uint8_t> rates = AdvertisedRates(network);
    // Rates beyond 8 (plain) or 16 (extended) are dropped.
    std::copy_n(rates.begin(), std::min(rates.size(), extended ? L::ExtendedRatesSize : L::PlainRatesSize),
                at + L::SupportedRatesAt);
    if (extended) {
        // IeLength is the unpadded element size, while Length above includes the padding.
        WriteLe32(at + L::IeLengthAt, static_cast<std::uint32_t>(ies.size()));
        std::copy(ies.begin(), ies.end(), at + L::IesAt);
    }
    return record;
}

std::vector<std::uint8_t> EncodeBssidList(const std::vector<const Network*>& networks, BssidRecordForm form,
                                          std::uint64_t timestamp)
{
    // The list opens with its 4-byte item count. Each record after it carries its own Length,
    // which is how a reader steps to the next one.
    std::vector<std::uint8_t> list(NdisBssidListLayout::ItemsAt);
    WriteLe32(list.data() + NdisBssidListLayout::NumberOfItemsAt, static_cast<std::uint32_t>(networks.size()));
    for (const Network* network : networks) {
        const std::vector<std::uint8_t> record = EncodeBssidRecord(*network, form, timestamp);
        list.insert(list.end(), record.begin(), record.end());
    }
    return list;
}

std::size_t BssidListSize(const std::vector<const Network*>& networks, BssidRecordForm form)
{
    // The timestamp only fills eight fixed bytes, so elements built with 0 are the same size as
    // those EncodeBssidList writes.
    std::size_t size = NdisBssidListLayout::ItemsAt;
    for (const Network* network : networks)
        size += RecordLength(form, form == BssidRecordForm::Extended ? BeaconIes(*network, 0).size() : 0);
    return size;
}

std::vector<std::uint8_t> EncodeAssociationInformation(const Association* association)
{
    using A = NdisAssociationInformationLayout;
    // With no association both sizes are zero. The result is a 40-byte record whose Length and
    // both element offsets are 40 and whose other fields stay zero.
    const std::size_t requestSize = association ? association->requestIes.size() : 0;
    const std::size_t responseSize = association ? association->responseIes.size() : 0;
    std::vector<std::uint8_t> record(A::Size + requestSize + responseSize);
    std::uint8_t* at = record.data();
    WriteLe32(at + A::LengthAt, A::Size);
    WriteLe32(at + A::OffsetRequestIesAt, A::Size);
    // Response elements follow the request elements: 20 request bytes put them at 40 + 20 = 60.
    WriteLe32(at + A::OffsetResponseIesAt, static_cast<std::uint32_t>(A::Size + requestSize));
    if (!association)
        return record;
    // Request and response both report the associated network's capability bits, and the status is
    // written as 0.
    const std::uint16_t capability = CapabilityOf(*association->network);
    WriteLe16(at + A::AvailableRequestFixedIesAt, kRequestCapabilities | kRequestListenInterval);
    WriteLe16(at + A::RequestCapabilitiesAt, capability);
    WriteLe16(at + A::RequestListenIntervalAt, kListenInterval);
    WriteLe32(at + A::RequestIeLengthAt, static_cast<std::uint32_t>(requestSize));
    WriteLe16(at + A::AvailableResponseFixedIesAt, kResponseCapabilities | kResponseStatusCode | kResponseAssociationId);
    WriteLe16(at + A::ResponseCapabilitiesAt, capability);
    WriteLe16(at + A::ResponseStatusCodeAt, 0);
    WriteLe16(at + A::ResponseAssociationIdAt, association->associationId);
    WriteLe32(at + A::ResponseIeLengthAt, static_cast<std::uint32_t>(responseSize));
    std::copy(association->requestIes.begin(), association->requestIes.end(), at + A::Size);
    std::copy(association->responseIes.begin(), association->responseIes.end(), at + A::Size + requestSize);
    return record;
}

std::vector<std::uint8_t> EncodeSsid(const std::string& name)
{
    std::vector<std::uint8_t> record(NdisSsidLayout::Size);
    // The length is capped at 32 to match the copy: a 40-byte name records length 32 and keeps its
    // first 32 bytes.
    const std::uint32_t length = static_cast<std::uint32_t>(std::min<std::size_t>(name.size(), NdisSsidLayout::SsidSize));
    WriteSsid(record.data(), length, name);
    return record;
}

} // namespace sim
