// The MX-10 driver's private requests and the byte layouts of its records.
#pragma once
#include <cstddef>
#include <cstdint>

namespace mx10 {

constexpr std::uint32_t OID_RADIO = 0xFF300000;               // query, set: 4 bytes, 1 on
constexpr std::uint32_t OID_CONFIGURATION = 0xFF300001;       // query 508, set 440/452/508
constexpr std::uint32_t OID_STATUS = 0xFF100004;              // query: 280-byte status block
constexpr std::uint32_t OID_OUTDOOR = 0xFF100301;             // set: 4 bytes
constexpr std::uint32_t OID_COUNTRY = 0xFF00001F;             // query, set: 4 bytes
constexpr std::uint32_t OID_STATISTICS = 0xFF00001E;          // query: 168-byte statistics block
constexpr std::uint32_t OID_BAND_INFORMATION = 0xFF000019;    // query: 88-byte records

// Status block.
namespace status {
constexpr std::size_t Size = 280;
constexpr std::size_t TransmitRate = 92;     // 8-bit, Mbit/s (5 is 5.5)
constexpr std::size_t SignalLevel = 96;      // 32-bit signed, rssi = value - 95
constexpr std::size_t ReceiveRate = 124;     // 8-bit, Mbit/s
constexpr std::size_t Channel = 132;         // 32-bit: MHz low, mode flags high
constexpr std::size_t Associated = 140;      // 32-bit, non-zero while associated
constexpr std::size_t ModelValue = 144;      // 32-bit
constexpr std::size_t Bssid = 148;           // 6 bytes
constexpr std::size_t NetworkName = 154;     // zero-terminated, at most 32 taken
constexpr std::size_t NetworkNameMax = 32;
constexpr std::size_t LinkFlag = 188;        // 32-bit
constexpr std::size_t AdHoc = 192;           // 32-bit, 0 in infrastructure mode
constexpr std::size_t Country = 220;         // 32-bit: country low 16, domain bits 16-23
constexpr std::size_t Capabilities = 260;    // 32-bit, NetBand encoding
static_assert(Bssid + 6 == NetworkName, "the name follows the 6-byte BSSID");
static_assert(NetworkName + NetworkNameMax + 1 <= LinkFlag, "the name and its terminator end before the link flag");
static_assert(Capabilities + 4 <= Size, "the last word lies inside the 280-byte block");
} // namespace status

// Configuration block.
namespace configuration {
constexpr std::size_t Size = 508;
constexpr std::size_t Version = 0;
constexpr std::size_t CardConfigurationId = 4; // 37 bytes
constexpr std::size_t CardConfigurationIdSize = 37;
constexpr std::size_t NetworkName = 41;        // 32 bytes
constexpr std::size_t NetworkNameLength = 76;
constexpr std::size_t NetworkType = 80;        // 1 infrastructure, 2 ad hoc
constexpr std::size_t PowerMode = 84;
constexpr std::size_t EncryptionOn = 88;       // 8-bit
constexpr std::size_t DefaultKey = 92;
constexpr std::size_t Keys = 96;               // 5 x 16 bytes, enciphered
constexpr std::size_t KeySlotSize = 16;
constexpr std::size_t KeyLengths = 176;        // 5 x 32-bit plain lengths
constexpr std::size_t AlwaysTwo = 336;
constexpr std::size_t TransmitPower = 340;
constexpr std::size_t QualityOfService = 344;  // 8-bit
constexpr std::size_t AdHocChannel = 348;      // MHz << 16 | ad-hoc band code
constexpr std::size_t NetBand = 352;
constexpr std::size_t Preamble = 356;
constexpr std::size_t WpaOn = 440;
constexpr std::size_t Authentication = 444;
constexpr std::size_t Cipher = 448;
constexpr std::size_t TransmitPower5GHz = 496;
constexpr std::size_t SuperAG = 500;
// Bytes sent per configuration version; 0 means none.
constexpr std::size_t SizeForVersion(std::uint32_t version)
{
    return version == 3 ? 440 : version == 4 ? 452 : version >= 6 ? 508 : 0;
}
static_assert(CardConfigurationId + CardConfigurationIdSize == NetworkName, "the name follows the 37-byte card id");
static_assert(NetworkName + 32 <= NetworkNameLength, "32 name bytes end before their length");
static_assert(Keys + 5 * KeySlotSize == KeyLengths, "the plain lengths follow the five key slots");
static_assert(KeyLengths + 5 * 4 <= AlwaysTwo, "five lengths end before the fixed word");
static_assert(Preamble + 4 <= SizeForVersion(3) && WpaOn == SizeForVersion(3), "version 3 ends where WPA begins");
static_assert(Cipher + 4 == SizeForVersion(4), "version 4 ends after the cipher");
static_assert(SuperAG + 4 <= SizeForVersion(6) && SizeForVersion(6) == Size, "version 6 sends the whole block");
} // namespace configuration

// Statistics block: 64-bit counters.
namespace statistics {
constexpr std::size_t Size = 168;
constexpr std::size_t TransmittedBytes = 32;
constexpr std::size_t ReceivedBytes = 104;
constexpr std::size_t Extra = 160;
static_assert(Extra + 8 == Size, "the last 64-bit counter ends the block");
static_assert(TransmittedBytes % 8 == 0 && ReceivedBytes % 8 == 0, "counters are 64-bit words");
} // namespace statistics

// Band information records.
namespace bandinfo {
constexpr std::size_t RecordSize = 88;
constexpr std::size_t Bssid = 0;
constexpr std::size_t Channel = 56; // MHz low 16, flags high 16
constexpr std::uint32_t TurboFlag = 0x0100;
constexpr std::uint32_t OfdmFlag = 0x0400;
static_assert(Bssid + 6 <= Channel && Channel + 4 <= RecordSize, "the fields lie inside the 88-byte record");
} // namespace bandinfo

} // namespace mx10
