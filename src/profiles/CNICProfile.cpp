/*
 * Reads, writes, resets, compares and lists a profile's own settings by walking the kStoredFields
 * table, whose entries pair a registry value name with a member pointer and rules for writing and
 * comparing. The WEP, IP and WPA parts follow each step through their own methods. Model-dependent
 * ranges and thresholds come from DefaultsForNicType after the table defaults. Load checks whether
 * every stored secret can be read back; when one cannot, it keeps an image of the stored key, and
 * Save writes that image instead of the values in memory.
 */
#include "profiles/CNICProfile.h"

#include "profiles/ModelCodes.h"

#include "platform/Overloaded.h"
#include "profiles/CRegistry.h"
#include "profiles/StoredValues.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace {

using NumberMember = std::int32_t CNICProfile::*;
using ByteMember = std::uint8_t CNICProfile::*;
using TextMember = std::string CNICProfile::*;

// When Save writes a value.
enum class Written { Always, UnlessDefault, UnlessEmpty };
// When IsEqual compares a value.
enum class Compared { Always, AdHocOnly };

// One registry value of the profile's own settings.
struct StoredField {
    // Registry value name, used as stored; it is also the name ListValues reports.
    const char* name;
    // The profile member that holds the value; which alternative it is decides how the value is
    // read, written and shown.
    std::variant<NumberMember, ByteMember, TextMember> member;
    // What Reset gives it; none when Reset leaves it or the model type gives it.
    std::optional<std::int32_t> byDefault;
    Written written;
    Compared compared;
};

constexpr std::int32_t kFullPowerPercent = 100;

// In the order they are written and read.
const StoredField kStoredFields[] = {
    {"DirectLink", &CNICProfile::DirectLink, 0, Written::Always, Compared::Always},
    {"Compression ", &CNICProfile::Compression, 1, Written::Always, Compared::Always},
    {"Contentination", &CNICProfile::Contentination, 0, Written::Always, Compared::Always},
    {"PiggyBack", &CNICProfile::PiggyBack, 0, Written::Always, Compared::Always},
    {"NICType", &CNICProfile::NICType, std::nullopt, Written::Always, Compared::Always},
    {"IsChecked", &CNICProfile::IsChecked, 1, Written::UnlessDefault, Compared::Always},
    {"ProfileName", &CNICProfile::ProfileName, std::nullopt, Written::UnlessEmpty, Compared::Always},
    {"SSID", &CNICProfile::SSID, std::nullopt, Written::UnlessEmpty, Compared::Always},
    {"NetworkMode", &CNICProfile::NetworkMode, CNICProfile::kInfrastructure, Written::UnlessDefault, Compared::Always},
    {"NetworkTypesDesired", &CNICProfile::NetworkTypesDesired, 0, Written::UnlessDefault, Compared::Always},
    {"StartAdhocNetworkType", &CNICProfile::StartAdhocNetworkType, 0, Written::UnlessDefault, Compared::AdHocOnly},
    {"DSChannel", &CNICProfile::DSChannel, 0, Written::UnlessDefault, Compared::AdHocOnly},
    {"TXRate", &CNICProfile::TXRate, 0, Written::UnlessDefault, Compared::Always},
    {"TXPower", &CNICProfile::TXPower, kFullPowerPercent, Written::UnlessDefault, Compared::Always},
    {"PowerMode", &CNICProfile::PowerMode, 0, Written::UnlessDefault, Compared::Always},
    {"FragmentThreshold", &CNICProfile::FragmentThreshold, std::nullopt, Written::Always, Compared::Always},
    {"RTSThreshold", &CNICProfile::RTSThreshold, std::nullopt, Written::Always, Compared::Always},
    {"Preamble", &CNICProfile::Preamble, 0, Written::Always, Compared::Always},
    {"NitroTime", &CNICProfile::NitroTime, std::nullopt, Written::Always, Compared::Always},
    {"OutDoorEnable", &CNICProfile::OutDoorEnable, CNICProfile::kOutdoorUnset, Written::UnlessDefault, Compared::Always},
    {"UsePrivacy", &CNICProfile::UsePrivacy, 0, Written::UnlessDefault, Compared::Always},
};

// The ranges offered for the model's settings: compared, never stored.
const NumberMember kRanges[] = {
    &CNICProfile::NitroTimeMax,         &CNICProfile::NitroTimeMin,    &CNICProfile::FragmentThresholdMax,
    &CNICProfile::FragmentThresholdMin, &CNICProfile::RTSThresholdMax, &CNICProfile::RTSThresholdMin,
};

// Gathers the WEP part's secret value names, then the WPA part's, and tries to unprotect each one
// the key holds. Absent values are skipped, so a profile without secrets gives none.
std::optional<UnreadableSecret> FirstUnreadableSecret(CRegistry& registry)
{
    std::vector<std::string> secrets = CNICProfilePrivacy::SecretValueNames();
    for (std::string& name : CNICProfileWPA::SecretValueNames())
        secrets.push_back(std::move(name));
    for (const std::string& name : secrets) {
        if (!registry.ValueExists(name))
            continue;
        SecretFault fault = SecretFault::None;
        // The fault out-parameter is returned together with the name of the first value that
        // fails.
        if (!UnprotectSecret(registry.ReadText(name), fault))
            return UnreadableSecret{name, fault};
    }
    return std::nullopt;
}

void ResetField(const StoredField& field, CNICProfile& profile)
{
    // Entries without a default, such as NICType or the thresholds, keep their value here; text
    // entries are never changed.
    if (!field.byDefault)
        return;
    std::visit(Overloaded{
                   [](TextMember) {},
                   [&](auto member) {
                       using Number = std::remove_reference_t<decltype(profile.*member)>;
                       // The default is cast to the member's own type, so TXPower's 100 lands in
                       // its 8-bit field unchanged.
                       profile.*member = static_cast<Number>(*field.byDefault);
                   },
               },
               field.member);
}

void WriteField(CRegistry& registry, const StoredField& field, const CNICProfile& profile)
{
    std::visit(Overloaded{
                   [&](TextMember member) {
                       // Any text rule other than Always writes only a non-empty text.
                       if (field.written == Written::Always || !(profile.*member).empty())
                           registry.WriteText(field.name, profile.*member);
                   },
                   [&](auto member) {
                       const std::int32_t value = profile.*member;
                       // An int compared with an empty optional is always unequal, so numbers
                       // without a default are written. With UnlessDefault, a TXPower of 100 is
                       // skipped and 50 is written.
                       if (field.written != Written::UnlessDefault || value != field.byDefault)
                           registry.WriteNumber(field.name, value);
                   },
               },
               field.member);
}

// Numbers keep their value when missing (8-bit fields take the low byte);
// texts become empty.
void ReadField(CRegistry& registry, const StoredField& field, CNICProfile& profile)
{
    std::visit(Overloaded{
                   [&](TextMember member) { profile.*member = registry.ReadText(field.name); },
                   [&](NumberMember member) { ReadNumberIfPresent(registry, field.name, profile.*member); },
                   [&](ByteMember member) {
                       // A missing value keeps what Reset left; a stored 300 becomes 44, its low
                       // byte.
                       if (registry.ValueExists(field.name))
                           profile.*member = static_cast<std::uint8_t>(registry.ReadNumber(field.name));
                   },
               },
               field.member);
}

bool SameField(const StoredField& field, const CNICProfile& mine, const CNICProfile& theirs)
{
    // Each member is compared in its own type, and texts by content.
    return std::visit([&](auto member) { return mine.*member == theirs.*member; }, field.member);
}

std::string FieldText(const StoredField& field, const CNICProfile& profile)
{
    // 8-bit fields promote to int, so a channel of 6 shows as "6", not as a character.
    return std::visit(Overloaded{
                          [&](TextMember member) { return profile.*member; },
                          [&](auto member) { return std::to_string(profile.*member); },
                      },
                      field.member);
}

// Ranges and defaults that depend on the adapter model.
struct NicTypeDefaults {
    // The field order matches the braced lists in DefaultsForNicType, which fill the fields by
    // position.
    std::int32_t nitroTimeMax, nitroTimeMin, nitroTime;
    std::int32_t fragmentMax, fragmentMin, fragment;
    std::int32_t rtsMax, rtsMin, rts;
    std::uint8_t preamble;
    std::int32_t startAdhocNetworkType;
};

std::optional<NicTypeDefaults> DefaultsForNicType(std::int32_t nicType)
{
    // Each case fills the ranges and the current values together; a NitroTime of -1 marks a model
    // without that setting.
    switch (nicType) {
    case kModelSerialFamily: return NicTypeDefaults{0, 0, -1, 2346, 256, 2346, 2432, 0, 2432, 0, 0};
    case kModelMx30B:
    case kModelMx40: return NicTypeDefaults{0, 0, -1, 2346, 256, 2346, 2347, 0, 2347, 0, 0};
    case kModelMx20: return NicTypeDefaults{5000, 0, 650, 2346, 256, 2346, 2347, 0, 2347, 0, 0};
    case kModelMx10: return NicTypeDefaults{0, 0, -1, 2346, 256, 2346, 2346, 256, 2346, 1, 0};
    case 7: // defaults kept for a code no model reports
        return NicTypeDefaults{0, 0, -1, 4096, 256, 4096, 4096, 0, 4096, 0, 4};
    default: return std::nullopt;
    }
}

} // namespace

CNICProfile::CNICProfile() { Reset(); }

void CNICProfile::Reset()
{
    // Table defaults come first, then the model's values for the NICType that ResetField left in
    // place, then each part's own Reset.
    for (const StoredField& field : kStoredFields)
        ResetField(field, *this);
    ApplyNicTypeDefaults();
    CNICProfilePrivacy::Reset();
    CNICProfileIPSetting::Reset();
    CNICProfileWPA::Reset();
}

// Unknown model codes keep the ranges and thresholds they have.
void CNICProfile::ApplyNicTypeDefaults()
{
    const std::optional<NicTypeDefaults> defaults = DefaultsForNicType(NICType);
    if (!defaults)
        return;
    NitroTimeMax = defaults->nitroTimeMax;
    NitroTimeMin = defaults->nitroTimeMin;
    NitroTime = defaults->nitroTime;
    FragmentThresholdMax = defaults->fragmentMax;
    FragmentThresholdMin = defaults->fragmentMin;
    FragmentThreshold = defaults->fragment;
    RTSThresholdMax = defaults->rtsMax;
    RTSThresholdMin = defaults->rtsMin;
    RTSThreshold = defaults->rts;
    Preamble = defaults->preamble;
    StartAdhocNetworkType = defaults->startAdhocNetworkType;
}

// Values that are not written are not deleted either: the store is emptied
// before a full save.
bool CNICProfile::Save(const std::string& keyPath) const
{
    // A profile whose stored secret could not be read is written back from its captured image, so
    // in-memory edits are not saved.
    if (unreadableSecret_)
        return SaveAsFound(keyPath);
    {
        // The inner scope ends this registry handle before the parts open the same key with their
        // own.
        CRegistry registry;
        registry.SetRoot(HKEY_CURRENT_USER);
        if (!registry.Open(keyPath, true))
            return false;
        for (const StoredField& field : kStoredFields)
            WriteField(registry, field, *this);
    }
    // The parts' results are not checked: once the profile's own values are written, Save returns
    // true.
    CNICProfilePrivacy::Save(keyPath);
    CNICProfileIPSetting::Save(keyPath);
    CNICProfileWPA::Save(keyPath);
    return true;
}

bool CNICProfile::Load(const std::string& keyPath)
{
    {
        CRegistry registry;
        registry.SetRoot(HKEY_CURRENT_USER);
        // Reset runs only after the key opens, so a failed Load leaves the profile as it was.
        if (!registry.OpenForRead(keyPath))
            return false;
        Reset();
        for (const StoredField& field : kStoredFields)
            ReadField(registry, field, *this);
        // Any non-zero stored value, such as 5, becomes 1.
        IsChecked = IsChecked != 0 ? 1 : 0;
        unreadableSecret_ = FirstUnreadableSecret(registry);
        // The image is captured while the key is still open, and only when a secret is unreadable;
        // otherwise it is cleared.
        storedAsFound_ = unreadableSecret_ ? StoredKeyImage::Capture(registry) : StoredKeyImage();
    }
    // Each part reopens the key itself, and their results do not affect the return value.
    CNICProfilePrivacy::Load(keyPath);
    CNICProfileIPSetting::Load(keyPath);
    CNICProfileWPA::Load(keyPath);
    return true;
}

bool CNICProfile::SaveAsFound(const std::string& keyPath) const
{
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    // If Open fails, nothing is written; otherwise the image's own result is returned.
    return registry.Open(keyPath, true) && storedAsFound_.WriteTo(registry);
}

bool CNICProfile::IsEqual(const CNICProfile& other) const
{
    if (this == &other)
        return true;
    // Any mode other than kInfrastructure counts as ad hoc, kAdHoc included.
    const bool adHoc = NetworkMode != kInfrastructure;
    const auto same = [&](const StoredField& field) {
        // An AdHocOnly field counts as equal when this profile is infrastructure, whatever the
        // other profile holds.
        return (field.compared == Compared::AdHocOnly && !adHoc) || SameField(field, *this, other);
    };
    const auto sameRange = [&](NumberMember range) { return this->*range == other.*range; };
    // Status is in neither table, so it never affects equality. The WEP and WPA parts are compared
    // only when this profile has them switched on, while UsePrivacy itself is compared through the
    // table.
    return std::all_of(std::begin(kStoredFields), std::end(kStoredFields), same)
        && std::all_of(std::begin(kRanges), std::end(kRanges), sameRange)
        && (UsePrivacy == 0 || CNICProfilePrivacy::IsEqual(other))
        && (IsWPAEnabled == 0 || CNICProfileWPA::IsEqual(other)) && CNICProfileIPSetting::IsEqual(other);
}

ValueListing CNICProfile::ListValues() const
{
    ValueListing listing;
    // Every table entry is listed in table order, whatever its write rule.
    for (const StoredField& field : kStoredFields)
        listing.push_back({field.name, FieldText(field, *this)});
    CNICProfilePrivacy::ListValues(listing);
    CNICProfileIPSetting::ListValues(listing);
    CNICProfileWPA::ListValues(listing);
    return listing;
}
