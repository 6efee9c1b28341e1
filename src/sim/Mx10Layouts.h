// The MX-10 driver's private requests: their OIDs, the byte offsets of the
// blocks they carry (32-bit little-endian words unless noted) and the codes
// inside them. Every MX-10 encoder and decoder of the simulator takes its
// offsets from here.
#pragma once
#include <cstddef>
#include <cstdint>

namespace sim {

constexpr std::uint32_t OID_MX10_RADIO = 0xFF300000;            // query, set: 4 bytes, 1 on
constexpr std::uint32_t OID_MX10_CONFIGURATION = 0xFF300001;    // query: 508 bytes; set: the version's size
constexpr std::uint32_t OID_MX10_STATUS = 0xFF100004;           // query: 280 bytes
constexpr std::uint32_t OID_MX10_OUTDOOR = 0xFF100301;          // set: 4 bytes
constexpr std::uint32_t OID_MX10_COUNTRY = 0xFF00001F;          // query, set: 4 bytes
constexpr std::uint32_t OID_MX10_STATISTICS = 0xFF00001E;       // query: 168 bytes
constexpr std::uint32_t OID_MX10_BAND_INFORMATION = 0xFF000019; // query: 88-byte records

// What the driver reports about itself and its link.
struct StatusBlockLayout {
    static constexpr std::size_t TransmitRateAt = 92;  // 8-bit, Mbit/s (5 for 5.5)
    static constexpr std::size_t SignalLevelAt = 96;   // signed, rssi + 95
    static constexpr std::size_t ReceiveRateAt = 124;  // 8-bit, Mbit/s
    static constexpr std::size_t ChannelAt = 132;      // MHz low 16 bits, channel flags high 16; 0: radio off
    static constexpr std::size_t AssociatedAt = 140;
    static constexpr std::size_t ModelValueAt = 144;
    static constexpr std::size_t BssidAt = 148;        // 6 bytes
    static constexpr std::size_t NameAt = 154;         // zero-terminated
    static constexpr std::size_t NameCapacity = 33;    // 32 bytes and the terminator
    static constexpr std::size_t LinkFlagAt = 188;
    static constexpr std::size_t AdHocAt = 192;        // 0 in infrastructure mode
    static constexpr std::size_t CountryAt = 220;      // country code low 16, domain id bits 16-23
    static constexpr std::size_t CapabilitiesAt = 260; // NetBand bits
    static constexpr std::size_t Size = 280;
};
static_assert(StatusBlockLayout::NameAt + StatusBlockLayout::NameCapacity <= StatusBlockLayout::LinkFlagAt);

// What the utility tells the driver to do; fields beyond the size a version
// takes do not exist for it.
struct ConfigurationBlockLayout {
    static constexpr std::size_t VersionAt = 0;
    static constexpr std::size_t NameAt = 41;               // 32 bytes
    static constexpr std::size_t NameSize = 32;
    static constexpr std::size_t NameLengthAt = 76;
    static constexpr std::size_t NetworkTypeAt = 80;
    static constexpr std::size_t EncryptionAt = 88;         // 8-bit
    static constexpr std::size_t DefaultKeyAt = 92;
    static constexpr std::size_t KeysAt = 96;               // 5 slots of enciphered key bytes
    static constexpr std::size_t KeySlotSize = 16;
    static constexpr std::size_t KeyLengthsAt = 176;        // 5 plain lengths
    static constexpr std::size_t KeySlots = 5;
    static constexpr std::size_t AdHocChannelAt = 348;      // MHz << 16 | ad-hoc band code
    static constexpr std::size_t NetBandAt = 352;
    static constexpr std::size_t WpaAt = 440;
    static constexpr std::size_t AuthenticationAt = 444;
    static constexpr std::size_t CipherAt = 448;
    static constexpr std::size_t QuerySize = 508;

    // Bytes a set carries for a configuration version; 0: the version takes no block.
    static constexpr std::size_t SizeForVersion(std::uint32_t version)
    {
        return version == 3 ? 440 : version == 4 ? 452 : version >= 6 ? 508 : 0;
    }
};
static_assert(ConfigurationBlockLayout::KeysAt + ConfigurationBlockLayout::KeySlots * ConfigurationBlockLayout::KeySlotSize
              == ConfigurationBlockLayout::KeyLengthsAt);

// 64-bit traffic counters.
struct StatisticsBlockLayout {
    static constexpr std::size_t FramesTransmittedAt = 0;
    static constexpr std::size_t FramesReceivedAt = 8;
    static constexpr std::size_t BytesTransmittedAt = 32;
    static constexpr std::size_t TransmitRetriesAt = 40;
    static constexpr std::size_t TransmitErrorsAt = 48;
    static constexpr std::size_t BytesReceivedAt = 104;
    static constexpr std::size_t BeaconsReceivedAt = 128;
    static constexpr std::size_t ReceiveErrorsAt = 160;
    static constexpr std::size_t Size = 168;
};

// One record per network heard; the driver sets no turbo flag (0x0100), as no
// simulated network runs turbo.
struct BandRecordLayout {
    static constexpr std::size_t BssidAt = 0;   // 6 bytes
    static constexpr std::size_t ChannelAt = 56; // MHz low 16 bits, band flags high 16
    static constexpr std::size_t Size = 88;
};
constexpr std::uint32_t kBandFlagOfdm = 0x0400;

// NetBand bits: the bands a configuration allows and the adapter has.
constexpr std::uint32_t kNetBandA = 0x01;
constexpr std::uint32_t kNetBandTurboA = 0x02;
constexpr std::uint32_t kNetBandB = 0x04;
constexpr std::uint32_t kNetBandG = 0x08;
constexpr std::uint32_t kNetBandTurboG = 0x10;

// Ad-hoc band codes (configuration word 348, "AdHocBand").
constexpr std::uint32_t kAdHocBandB = 0;
constexpr std::uint32_t kAdHocBandA = 1;
constexpr std::uint32_t kAdHocBandTurboA = 2;
constexpr std::uint32_t kAdHocBandG = 3;
constexpr std::uint32_t kAdHocBandTurboG = 4;

// Network types (configuration word 80, "bssType").
constexpr std::uint32_t kNetworkTypeInfrastructure = 1;
constexpr std::uint32_t kNetworkTypeAdHoc = 2;

// Authentication codes (configuration word 444, "authType"); 0 and 1 are open system.
constexpr std::uint32_t kAuthCodeShared = 2;
constexpr std::uint32_t kAuthCodeAuto = 3;
constexpr std::uint32_t kAuthCodeWpa = 4;
constexpr std::uint32_t kAuthCodeWpaPsk = 5;

// Cipher codes (configuration word 448, "EncryptionAlg"); any other is WEP.
constexpr std::uint32_t kCipherCodeAes = 3;
constexpr std::uint32_t kCipherCodeTkip = 5;

} // namespace sim
