// Driver scan records for tests, written byte by byte at the offsets the
// driver uses (NDIS_WLAN_BSSID, 104 bytes; NDIS_WLAN_BSSID_EX, 116 bytes
// plus 12 fixed element bytes and the variable elements). Independent of the
// parser's own layout code, so that the two check each other.
#pragma once
#include "Le32.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

class ScanRecordBuilder {
public:
    enum class Form { Plain, Extended };

    explicit ScanRecordBuilder(Form form = Form::Extended) : form_(form) {}

    ScanRecordBuilder& Bssid(std::array<std::uint8_t, 6> bssid) { return Set(bssid_, bssid); }
    // The name bytes (at most 32 are stored) and, unless given, their count as SsidLength.
    ScanRecordBuilder& Ssid(const std::string& name, std::optional<std::uint32_t> length = std::nullopt)
    {
        ssid_ = name;
        ssidLength_ = length.value_or(static_cast<std::uint32_t>(name.size()));
        return *this;
    }
    ScanRecordBuilder& Privacy(std::uint32_t privacy) { return Set(privacy_, privacy); }
    ScanRecordBuilder& Rssi(std::int32_t rssi) { return Set(rssi_, rssi); }
    ScanRecordBuilder& NetworkType(std::uint32_t type) { return Set(networkType_, type); }
    ScanRecordBuilder& FrequencyKHz(std::uint32_t frequency) { return Set(frequency_, frequency); }
    ScanRecordBuilder& Infrastructure(std::uint32_t mode) { return Set(infrastructure_, mode); }
    ScanRecordBuilder& AdHoc() { return Infrastructure(0); }
    ScanRecordBuilder& Rates(std::vector<std::uint8_t> rates) { return Set(rates_, std::move(rates)); }
    // One information element after the fixed ones; id and length are written as given.
    ScanRecordBuilder& Element(std::uint8_t id, const std::vector<std::uint8_t>& body)
    {
        return RawElementBytes({id, static_cast<std::uint8_t>(body.size())}).RawElementBytes(body);
    }
    // Bytes appended to the element area as they are (a header claiming more than follows, say).
    ScanRecordBuilder& RawElementBytes(const std::vector<std::uint8_t>& bytes)
    {
        elements_.insert(elements_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    ScanRecordBuilder& Length(std::uint32_t length) { return Set(length_, std::optional(length)); }
    ScanRecordBuilder& IeLength(std::uint32_t length) { return Set(ieLength_, std::optional(length)); }

    std::vector<std::uint8_t> Bytes() const
    {
        const bool extended = form_ == Form::Extended;
        std::vector<std::uint8_t> record(extended ? 116 + 12 + elements_.size() : 104, 0);
        Put32(record, 0, length_.value_or(static_cast<std::uint32_t>(record.size())));
        std::copy(bssid_.begin(), bssid_.end(), record.begin() + 4);
        Put32(record, 12, ssidLength_);
        std::copy_n(ssid_.begin(), std::min<std::size_t>(ssid_.size(), 32), record.begin() + 16);
        Put32(record, 48, privacy_);
        Put32(record, 52, static_cast<std::uint32_t>(rssi_));
        Put32(record, 56, networkType_);
        Put32(record, 60, 32); // Configuration.Length
        Put32(record, 64, 100); // BeaconPeriod
        Put32(record, 72, frequency_);
        Put32(record, 92, infrastructure_);
        std::copy_n(rates_.begin(), std::min<std::size_t>(rates_.size(), extended ? 16 : 8), record.begin() + 96);
        if (extended) {
            Put32(record, 112, ieLength_.value_or(static_cast<std::uint32_t>(12 + elements_.size())));
            std::copy(elements_.begin(), elements_.end(), record.begin() + 128);
        }
        return record;
    }

    static void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }

private:
    template <typename T, typename V>
    ScanRecordBuilder& Set(T& member, V&& value)
    {
        member = std::forward<V>(value);
        return *this;
    }

    Form form_;
    std::array<std::uint8_t, 6> bssid_ = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::string ssid_ = "network";
    std::uint32_t ssidLength_ = 7;
    std::uint32_t privacy_ = 0;
    std::int32_t rssi_ = -60;
    std::uint32_t networkType_ = 1;      // DS
    std::uint32_t frequency_ = 2437000;  // channel 6
    std::uint32_t infrastructure_ = 1;
    // Copied from an array rather than an initializer list, which GCC 12 wrongly
    // reports as maybe uninitialized when a builder is inlined into a caller.
    static constexpr std::uint8_t DefaultRates[] = {0x82, 0x84, 0x8B, 0x96};
    std::vector<std::uint8_t> rates_{std::begin(DefaultRates), std::end(DefaultRates)};
    std::vector<std::uint8_t> elements_;
    std::optional<std::uint32_t> length_;
    std::optional<std::uint32_t> ieLength_;
};

// A WPA vendor element's body: OUI 00-50-F2 type 1, version 1, the group
// suite, then the counted pairwise and key-management suites (given by type).
inline std::vector<std::uint8_t> WpaElementBody(std::uint8_t groupType, std::initializer_list<std::uint8_t> pairwise,
                                                std::initializer_list<std::uint8_t> keyManagement)
{
    std::vector<std::uint8_t> body = {0x00, 0x50, 0xF2, 0x01, 0x01, 0x00, 0x00, 0x50, 0xF2, groupType};
    for (const auto& list : {pairwise, keyManagement}) {
        body.push_back(static_cast<std::uint8_t>(list.size()));
        body.push_back(0);
        for (const std::uint8_t type : list)
            body.insert(body.end(), {0x00, 0x50, 0xF2, type});
    }
    return body;
}

inline constexpr std::uint8_t kVendorElementId = 221;

// The driver's list: records back to back.
inline std::vector<std::uint8_t> Concatenate(std::initializer_list<std::vector<std::uint8_t>> records)
{
    std::vector<std::uint8_t> list;
    for (const auto& record : records)
        list.insert(list.end(), record.begin(), record.end());
    return list;
}

// The driver's answer to a list query: a 32-bit item count, then the records.
inline std::vector<std::uint8_t> CountedScanList(std::initializer_list<std::vector<std::uint8_t>> records)
{
    std::vector<std::uint8_t> list = Le32(static_cast<std::uint32_t>(records.size()));
    const std::vector<std::uint8_t> concatenated = Concatenate(records);
    list.insert(list.end(), concatenated.begin(), concatenated.end());
    return list;
}
