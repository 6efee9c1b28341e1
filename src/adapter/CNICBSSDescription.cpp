#include "adapter/CNICBSSDescription.h"

#include "adapter/ChannelFrequency.h"

#include <algorithm>
#include <bitset>

namespace {

constexpr std::uint8_t kVendorSpecificElementId = 221;
constexpr std::size_t kElementHeaderSize = 2; // id, length

// A vendor element of OUI 00-03-7F, type 3, version 1 announces the vendor capability.
constexpr std::array<std::uint8_t, 5> kVendorCapabilityPrefix = {0x00, 0x03, 0x7F, 0x03, 0x01};
constexpr std::size_t kVendorCapabilityMinimumLength = 6;

// The first vendor element at least this long is read as the WPA element.
constexpr std::size_t kWpaElementMinimumLength = 18;

// The WPA element after its header: OUI and type, version, group cipher
// suite, then the counted pairwise and key-management suite lists.
struct WpaElementLayout {
    static constexpr std::size_t GroupSuiteAt = 6;
    static constexpr std::size_t PairwiseCountAt = 10;
    static constexpr std::size_t SuiteSize = 4;
    static constexpr std::size_t SuiteTypeAt = 3; // the last byte of a suite
    static constexpr std::size_t CountSize = 2;
};

// Suite types.
constexpr std::uint8_t kSuite8021X = 1;
constexpr std::uint8_t kSuitePsk = 2;
constexpr std::uint8_t kSuiteTkip = 2;
constexpr std::uint8_t kSuiteAes = 4;

constexpr std::uint8_t kRate6Mbit = 12;
constexpr std::uint8_t kBasicRateBit = 0x80;

// The types of a counted suite list, and where the field after it starts.
// Only the count's low byte counts; suites that run past the element are not read.
struct SuiteList {
    std::bitset<256> types;
    std::size_t end = 0;
};

SuiteList ReadSuiteList(std::span<const std::uint8_t> element, std::size_t countAt)
{
    SuiteList list;
    if (countAt + WpaElementLayout::CountSize > element.size()) {
        list.end = element.size();
        return list;
    }
    const std::size_t count = ReadLe16(element.data() + countAt) & 0xFF;
    const std::size_t first = countAt + WpaElementLayout::CountSize;
    list.end = first + count * WpaElementLayout::SuiteSize;
    for (std::size_t suite = first; suite < list.end && suite + WpaElementLayout::SuiteSize <= element.size();
         suite += WpaElementLayout::SuiteSize)
        list.types.set(element[suite + WpaElementLayout::SuiteTypeAt]);
    return list;
}

bool IsVendorCapability(std::span<const std::uint8_t> element)
{
    return element.size() >= kVendorCapabilityMinimumLength
        && std::ranges::equal(element.first(kVendorCapabilityPrefix.size()), kVendorCapabilityPrefix);
}

bool IsFiveGhz(std::uint32_t frequencyKHz)
{
    const std::uint32_t mhz = frequencyKHz / 1000;
    return (mhz >= 4910 && mhz <= 4995) || (mhz >= 5000 && mhz <= 6000);
}

bool OffersSixMbit(std::span<const std::uint8_t, NdisBssidLayout::SupportedRatesExamined> rates)
{
    return std::ranges::any_of(rates, [](std::uint8_t rate) { return (rate & ~kBasicRateBit) == kRate6Mbit; });
}

} // namespace

CNICBSSDescription CNICBSSDescription::FromRecord(std::span<const std::uint8_t> record, Form form, std::uint32_t now)
{
    CNICBSSDescription entry;
    entry.firstSeen_ = now;
    entry.Update(record, form, now);
    return entry;
}

void CNICBSSDescription::Update(std::span<const std::uint8_t> record, Form form, std::uint32_t now)
{
    const std::span<const std::uint8_t> kept =
        record.first(std::min(record.size(), form == Form::Plain ? NdisBssidLayout::PlainSize : RawSize));
    raw_.fill(0);
    std::ranges::copy(kept, raw_.begin());
    lastSeen_ = now;
    wpa_ = 0;
    keyManagement_ = 0;
    cipher_ = 0;
    DeriveChannelAndBand();
    if (form == Form::Extended)
        ReadElements(NdisBssidRecord(kept).Ies());
}

void CNICBSSDescription::DeriveChannelAndBand()
{
    const NdisBssidRecord record = Record();
    const std::uint32_t networkType = record.NetworkTypeInUse();
    channel_ = networkType == kNetworkTypeFH ? 0 : FrequencyToChannel(record.DsConfig());
    switch (networkType) {
    case kNetworkTypeFH:
        band_ = BandFrequencyHopping;
        break;
    case kNetworkTypeOFDM5:
        band_ = Band11a;
        break;
    case kNetworkTypeDS:
    case kNetworkTypeOFDM24:
        band_ = IsFiveGhz(record.DsConfig()) ? Band11a : OffersSixMbit(record.SupportedRates()) ? Band11g : Band11b;
        break;
    default:
        break; // an unknown network type leaves the band as it was
    }
}

// Walks the variable elements after the fixed ones, each taking its length
// plus its 2-byte header; an element that runs past the end stops the walk.
void CNICBSSDescription::ReadElements(std::span<const std::uint8_t> ies)
{
    if (ies.size() < NdisBssidLayout::FixedIesSize)
        return;
    std::span<const std::uint8_t> rest = ies.subspan(NdisBssidLayout::FixedIesSize);
    while (rest.size() >= kElementHeaderSize) {
        const std::uint8_t id = rest[0];
        const std::size_t length = rest[1];
        if (kElementHeaderSize + length > rest.size())
            return;
        const std::span<const std::uint8_t> element = rest.subspan(kElementHeaderSize, length);
        if (id == kVendorSpecificElementId) {
            vendorCapability_ = IsVendorCapability(element) ? 1 : 0;
            if (length >= kWpaElementMinimumLength) {
                ReadWpaElement(element);
                return;
            }
        }
        rest = rest.subspan(kElementHeaderSize + length);
    }
}

void CNICBSSDescription::ReadWpaElement(std::span<const std::uint8_t> element)
{
    if (InfrastructureMode() == kInfrastructureModeAdHoc) {
        keyManagement_ = KeyManagementWpaNone;
        const std::uint8_t groupType = element[WpaElementLayout::GroupSuiteAt + WpaElementLayout::SuiteTypeAt];
        cipher_ = groupType == kSuiteAes ? CipherAes : groupType == kSuiteTkip ? CipherTkip : 0;
    } else {
        const SuiteList pairwise = ReadSuiteList(element, WpaElementLayout::PairwiseCountAt);
        const SuiteList keyManagement = ReadSuiteList(element, pairwise.end);
        keyManagement_ = (keyManagement.types[kSuite8021X] ? KeyManagement8021X : 0)
            | (keyManagement.types[kSuitePsk] ? KeyManagementPsk : 0);
        cipher_ = (pairwise.types[kSuiteTkip] ? CipherTkip : 0) | (pairwise.types[kSuiteAes] ? CipherAes : 0);
    }
    wpa_ = keyManagement_ != 0 && cipher_ != 0 ? 1 : 0;
}
