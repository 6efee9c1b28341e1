// Read access to the driver's scan records, NDIS_WLAN_BSSID and its extended
// form NDIS_WLAN_BSSID_EX, and to the NDIS_802_11_SSID record inside them.
// The offsets below are the only place the layouts live.
#pragma once
#include "platform/ByteOrder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

using MacAddress = std::array<std::uint8_t, 6>;

// NDIS_802_11_SSID: a 32-bit length, then room for 32 name bytes.
struct NdisSsidLayout {
    static constexpr std::size_t LengthAt = 0;
    static constexpr std::size_t NameAt = 4;
    static constexpr std::size_t NameSize = 32;
    static constexpr std::size_t Size = NameAt + NameSize;
};

// The name bytes an SSID record holds: SsidLength of them, as they are, but
// never more than the 32 the record has room for.
inline std::span<const std::uint8_t> SsidBytes(std::span<const std::uint8_t, NdisSsidLayout::Size> ssid)
{
    const std::size_t length = std::min<std::size_t>(ReadLe32(ssid.data() + NdisSsidLayout::LengthAt),
                                                     NdisSsidLayout::NameSize);
    return ssid.subspan(NdisSsidLayout::NameAt, length);
}

inline std::string SsidToText(std::span<const std::uint8_t, NdisSsidLayout::Size> ssid)
{
    const std::span<const std::uint8_t> name = SsidBytes(ssid);
    return {name.begin(), name.end()};
}

struct NdisBssidLayout {
    static constexpr std::size_t LengthAt = 0;
    static constexpr std::size_t MacAddressAt = 4;
    static constexpr std::size_t SsidAt = 12;
    static constexpr std::size_t PrivacyAt = 48;
    static constexpr std::size_t RssiAt = 52;
    static constexpr std::size_t NetworkTypeInUseAt = 56;
    static constexpr std::size_t DsConfigAt = 72; // Configuration.DSConfig, kHz
    static constexpr std::size_t InfrastructureModeAt = 92;
    static constexpr std::size_t SupportedRatesAt = 96;
    static constexpr std::size_t SupportedRatesExamined = 8;
    // The plain record ends after its 8 rates.
    static constexpr std::size_t PlainSize = 104;
    // The extended record has 16 rates, then IELength and the elements.
    static constexpr std::size_t IeLengthAt = 112;
    static constexpr std::size_t IesAt = 116;
    static constexpr std::size_t ExtendedFixedSize = IesAt;
    // Timestamp, beacon interval and capabilities come before the variable elements.
    static constexpr std::size_t FixedIesSize = 12;
};
// Length, MAC address and two bytes of padding, then the SSID record.
static_assert(NdisBssidLayout::MacAddressAt + 6 + 2 == NdisBssidLayout::SsidAt);
static_assert(NdisBssidLayout::SsidAt + NdisSsidLayout::Size == NdisBssidLayout::PrivacyAt);
static_assert(NdisBssidLayout::PrivacyAt + 4 == NdisBssidLayout::RssiAt);
static_assert(NdisBssidLayout::RssiAt + 4 == NdisBssidLayout::NetworkTypeInUseAt);
// The 32-byte configuration record follows NetworkTypeInUse; DSConfig is its fourth word.
static_assert(NdisBssidLayout::NetworkTypeInUseAt + 4 + 12 == NdisBssidLayout::DsConfigAt);
static_assert(NdisBssidLayout::NetworkTypeInUseAt + 4 + 32 == NdisBssidLayout::InfrastructureModeAt);
static_assert(NdisBssidLayout::InfrastructureModeAt + 4 == NdisBssidLayout::SupportedRatesAt);
// 8 rates end the plain record, 16 the extended one's fixed part before IELength.
static_assert(NdisBssidLayout::SupportedRatesAt + 8 == NdisBssidLayout::PlainSize);
static_assert(NdisBssidLayout::SupportedRatesAt + 16 == NdisBssidLayout::IeLengthAt);
static_assert(NdisBssidLayout::IeLengthAt + 4 == NdisBssidLayout::IesAt);

// NetworkTypeInUse values.
inline constexpr std::uint32_t kNetworkTypeFH = 0;
inline constexpr std::uint32_t kNetworkTypeDS = 1;
inline constexpr std::uint32_t kNetworkTypeOFDM5 = 2;
inline constexpr std::uint32_t kNetworkTypeOFDM24 = 3;

// InfrastructureMode value of an ad-hoc cell (independent BSS).
inline constexpr std::uint32_t kInfrastructureModeAdHoc = 0;

// A view of one scan record. The bytes must hold at least the plain record's
// PlainSize bytes; the extended fields read as empty when the bytes end first.
class NdisBssidRecord {
public:
    explicit NdisBssidRecord(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint32_t Length() const { return Word(NdisBssidLayout::LengthAt); }
    MacAddress Bssid() const
    {
        MacAddress mac;
        std::copy_n(bytes_.begin() + NdisBssidLayout::MacAddressAt, mac.size(), mac.begin());
        return mac;
    }
    std::span<const std::uint8_t, NdisSsidLayout::Size> Ssid() const
    {
        return bytes_.subspan<NdisBssidLayout::SsidAt, NdisSsidLayout::Size>();
    }
    // As the driver gave it, possibly above 32.
    std::uint32_t SsidLength() const { return Word(NdisBssidLayout::SsidAt + NdisSsidLayout::LengthAt); }
    std::uint32_t Privacy() const { return Word(NdisBssidLayout::PrivacyAt); }
    std::int32_t Rssi() const { return static_cast<std::int32_t>(Word(NdisBssidLayout::RssiAt)); }
    std::uint32_t NetworkTypeInUse() const { return Word(NdisBssidLayout::NetworkTypeInUseAt); }
    std::uint32_t DsConfig() const { return Word(NdisBssidLayout::DsConfigAt); }
    std::uint32_t InfrastructureMode() const { return Word(NdisBssidLayout::InfrastructureModeAt); }
    std::span<const std::uint8_t, NdisBssidLayout::SupportedRatesExamined> SupportedRates() const
    {
        return bytes_.subspan<NdisBssidLayout::SupportedRatesAt, NdisBssidLayout::SupportedRatesExamined>();
    }
    std::uint32_t IeLength() const
    {
        return bytes_.size() < NdisBssidLayout::ExtendedFixedSize ? 0 : Word(NdisBssidLayout::IeLengthAt);
    }
    // The elements: IELength bytes, cut where the bytes at hand end.
    std::span<const std::uint8_t> Ies() const
    {
        if (bytes_.size() < NdisBssidLayout::ExtendedFixedSize)
            return {};
        const std::span<const std::uint8_t> rest = bytes_.subspan(NdisBssidLayout::IesAt);
        return rest.first(std::min<std::size_t>(IeLength(), rest.size()));
    }

private:
    std::uint32_t Word(std::size_t at) const { return ReadLe32(bytes_.data() + at); }

    std::span<const std::uint8_t> bytes_;
};
