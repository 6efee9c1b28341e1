// Offsets of the NDIS records the driver writes and reads, as the NDIS 802.11
// interface publishes them (32-bit little-endian members, natural alignment).
// Every encoder and decoder of the simulator takes its offsets from here.
#pragma once
#include <cstddef>
#include <cstdint>

namespace sim {

// NDIS_802_11_SSID: SsidLength, then 32 bytes of name.
struct NdisSsidLayout {
    static constexpr std::size_t SsidLengthAt = 0;
    static constexpr std::size_t SsidAt = 4;
    static constexpr std::size_t SsidSize = 32;
    static constexpr std::size_t Size = 36;
};

// NDIS_802_11_CONFIGURATION with its NDIS_802_11_CONFIGURATION_FH.
struct NdisConfigurationLayout {
    static constexpr std::size_t LengthAt = 0;
    static constexpr std::size_t BeaconPeriodAt = 4; // Kusec
    static constexpr std::size_t AtimWindowAt = 8;
    static constexpr std::size_t DsConfigAt = 12; // kHz
    static constexpr std::size_t FhConfigAt = 16;
    static constexpr std::size_t FhLengthAt = FhConfigAt + 0;
    static constexpr std::size_t FhSize = 16;
    static constexpr std::size_t Size = 32;
};

// NDIS_WLAN_BSSID (plain) and NDIS_WLAN_BSSID_EX share everything up to the
// supported rates: 8 of them in the plain record, 16 in the extended one,
// which then carries its information elements.
struct NdisWlanBssidLayout {
    static constexpr std::size_t LengthAt = 0;
    static constexpr std::size_t MacAddressAt = 4;
    static constexpr std::size_t ReservedAt = 10;
    static constexpr std::size_t SsidAt = 12; // NDIS_802_11_SSID
    static constexpr std::size_t PrivacyAt = 48;
    static constexpr std::size_t RssiAt = 52;
    static constexpr std::size_t NetworkTypeInUseAt = 56;
    static constexpr std::size_t ConfigurationAt = 60; // NDIS_802_11_CONFIGURATION
    static constexpr std::size_t InfrastructureModeAt = 92;
    static constexpr std::size_t SupportedRatesAt = 96;
    static constexpr std::size_t PlainRatesSize = 8;
    static constexpr std::size_t PlainSize = 104;
    static constexpr std::size_t ExtendedRatesSize = 16;
    static constexpr std::size_t IeLengthAt = 112;
    static constexpr std::size_t IesAt = 116;
};

// The fixed part of a beacon's elements, at the start of the IEs.
struct FixedIesLayout {
    static constexpr std::size_t TimestampAt = 0;
    static constexpr std::size_t BeaconIntervalAt = 8;
    static constexpr std::size_t CapabilitiesAt = 10;
    static constexpr std::size_t Size = 12;
};
static_assert(NdisWlanBssidLayout::SsidAt + NdisSsidLayout::Size == NdisWlanBssidLayout::PrivacyAt);
static_assert(NdisWlanBssidLayout::ConfigurationAt + NdisConfigurationLayout::Size == NdisWlanBssidLayout::InfrastructureModeAt);
static_assert(NdisWlanBssidLayout::SupportedRatesAt + NdisWlanBssidLayout::PlainRatesSize == NdisWlanBssidLayout::PlainSize);
static_assert(NdisWlanBssidLayout::SupportedRatesAt + NdisWlanBssidLayout::ExtendedRatesSize == NdisWlanBssidLayout::IeLengthAt);

// NDIS_802_11_BSSID_LIST(_EX): NumberOfItems, then the records back to back.
struct NdisBssidListLayout {
    static constexpr std::size_t NumberOfItemsAt = 0;
    static constexpr std::size_t ItemsAt = 4;
};

// NDIS_802_11_NETWORK_TYPE and NDIS_802_11_NETWORK_INFRASTRUCTURE values.
constexpr std::uint32_t kNetworkTypeFh = 0;
constexpr std::uint32_t kNetworkTypeDs = 1;
constexpr std::uint32_t kNetworkTypeOfdm5 = 2;
constexpr std::uint32_t kNetworkTypeOfdm24 = 3;
constexpr std::uint32_t kInfrastructureIbss = 0;
constexpr std::uint32_t kInfrastructureBss = 1;
constexpr std::uint32_t kInfrastructureAutoUnknown = 2;

// NDIS_802_11_ASSOCIATION_INFORMATION: the fixed part; the request and
// response elements follow it at their offsets.
struct NdisAssociationInformationLayout {
    static constexpr std::size_t LengthAt = 0;
    static constexpr std::size_t AvailableRequestFixedIesAt = 4;
    static constexpr std::size_t RequestCapabilitiesAt = 6;
    static constexpr std::size_t RequestListenIntervalAt = 8;
    static constexpr std::size_t RequestCurrentApAddressAt = 10;
    static constexpr std::size_t RequestIeLengthAt = 16;
    static constexpr std::size_t OffsetRequestIesAt = 20;
    static constexpr std::size_t AvailableResponseFixedIesAt = 24;
    static constexpr std::size_t ResponseCapabilitiesAt = 26;
    static constexpr std::size_t ResponseStatusCodeAt = 28;
    static constexpr std::size_t ResponseAssociationIdAt = 30;
    static constexpr std::size_t ResponseIeLengthAt = 32;
    static constexpr std::size_t OffsetResponseIesAt = 36;
    static constexpr std::size_t Size = 40;
};

// NDIS_802_11_WEP: Length, KeyIndex, KeyLength, then KeyLength bytes of key.
struct NdisWepRecordLayout {
    static constexpr std::size_t LengthAt = 0;
    static constexpr std::size_t KeyIndexAt = 4;
    static constexpr std::size_t KeyLengthAt = 8;
    static constexpr std::size_t KeyMaterialAt = 12;
};

} // namespace sim
