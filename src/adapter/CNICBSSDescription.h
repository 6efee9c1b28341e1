// One network of the scan list: the driver's record as received and what
// follows from it: channel, band, vendor capability and WPA capabilities,
// with the times the network was first and last reported.
#pragma once
#include "adapter/NdisBssidRecord.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

class CNICBSSDescription {
public:
    // Room for the driver's record; longer extended records are cut here.
    static constexpr std::size_t RawSize = 392;

    // The driver's two record forms.
    enum class Form { Plain, Extended };
    // The bytes a record of a form must hold before it can be read.
    static constexpr std::size_t FixedSize(Form form)
    {
        return form == Form::Plain ? NdisBssidLayout::PlainSize : NdisBssidLayout::ExtendedFixedSize;
    }

    // Band values; a model may refine them (16 for turbo 5 GHz).
    static constexpr std::uint32_t BandFrequencyHopping = 1;
    static constexpr std::uint32_t Band11b = 2;
    static constexpr std::uint32_t Band11g = 4;
    static constexpr std::uint32_t Band11a = 8;

    // Key management and cipher values.
    static constexpr std::uint32_t KeyManagement8021X = 4;
    static constexpr std::uint32_t KeyManagementPsk = 8;
    static constexpr std::uint32_t KeyManagementWpaNone = 16; // ad hoc
    static constexpr std::uint32_t CipherTkip = 2;
    static constexpr std::uint32_t CipherAes = 4;

    // A new entry from a record of at least FixedSize(form) bytes, first seen now.
    static CNICBSSDescription FromRecord(std::span<const std::uint8_t> record, Form form, std::uint32_t now);
    // Takes a newer report of the same network: the record replaces the raw
    // one, everything derived from it is worked out again; last seen = now.
    void Update(std::span<const std::uint8_t> record, Form form, std::uint32_t now);

    // The raw record, zero past what the driver sent.
    const std::array<std::uint8_t, RawSize>& Raw() const { return raw_; }
    NdisBssidRecord Record() const { return NdisBssidRecord(raw_); }

    MacAddress Bssid() const { return Record().Bssid(); }
    bool HasBssid(const MacAddress& bssid) const
    {
        return std::equal(bssid.begin(), bssid.end(), raw_.begin() + NdisBssidLayout::MacAddressAt);
    }
    // At most 32 bytes, as the driver gave them.
    std::string SsidText() const { return SsidToText(Record().Ssid()); }
    std::uint32_t Privacy() const { return Record().Privacy(); }
    std::int32_t Rssi() const { return Record().Rssi(); }
    std::uint32_t NetworkTypeInUse() const { return Record().NetworkTypeInUse(); }
    std::uint32_t FrequencyKHz() const { return Record().DsConfig(); }
    std::uint32_t InfrastructureMode() const { return Record().InfrastructureMode(); }
    // The first 8 supported-rate bytes, units of 500 kbit/s, top bit = basic rate.
    std::span<const std::uint8_t, NdisBssidLayout::SupportedRatesExamined> SupportedRates() const
    {
        return Record().SupportedRates();
    }

    std::uint32_t VendorCapability() const { return vendorCapability_; }
    std::uint8_t Channel() const { return channel_; }
    std::uint32_t Band() const { return band_; }
    void SetBand(std::uint32_t band) { band_ = band; }
    std::uint32_t FirstSeen() const { return firstSeen_; }
    std::uint32_t LastSeen() const { return lastSeen_; }
    std::uint32_t Wpa() const { return wpa_; }
    std::uint32_t KeyManagement() const { return keyManagement_; }
    std::uint32_t Cipher() const { return cipher_; }

private:
    void DeriveChannelAndBand();
    void ReadElements(std::span<const std::uint8_t> ies);
    void ReadWpaElement(std::span<const std::uint8_t> element);

    std::array<std::uint8_t, RawSize> raw_{};
    std::uint32_t vendorCapability_ = 0;
    std::uint8_t channel_ = 0;
    std::uint32_t band_ = 0;
    std::uint32_t firstSeen_ = 0;
    std::uint32_t lastSeen_ = 0;
    std::uint32_t wpa_ = 0;
    std::uint32_t keyManagement_ = 0;
    std::uint32_t cipher_ = 0;
};
