#include "profiles/CNICProfile.h"

#include "profiles/CRegistry.h"
#include "profiles/StoredValues.h"

#include <optional>
#include <variant>

namespace {

using NumberMember = std::int32_t CNICProfile::*;
using ByteMember = std::uint8_t CNICProfile::*;
using TextMember = std::string CNICProfile::*;

// One registry value of the profile's own settings.
struct StoredField {
    const char* name;
    std::variant<NumberMember, ByteMember, TextMember> member;
    // A number equal to it is not written; without it the number always is.
    // A text is not written when empty.
    std::optional<std::int32_t> unwritten;
};

// The values that hold secrets in their protected form.
const char* const kSecretValues[] = {
    "PassPhrass", "Key0", "Key1", "Key2", "Key3", "Key4", "WPAPassword", "WPAPSKPassphrase", "WPAUniqueKey",
};

std::optional<UnreadableSecret> FirstUnreadableSecret(CRegistry& registry)
{
    for (const char* name : kSecretValues) {
        if (!registry.ValueExists(name))
            continue;
        SecretFault fault = SecretFault::None;
        if (!UnprotectSecret(registry.ReadText(name), fault))
            return UnreadableSecret{name, fault};
    }
    return std::nullopt;
}

// In the order they are written and read.
const StoredField kStoredFields[] = {
    {"DirectLink", &CNICProfile::DirectLink, std::nullopt},
    {"Compression ", &CNICProfile::Compression, std::nullopt},
    {"Contentination", &CNICProfile::Contentination, std::nullopt},
    {"PiggyBack", &CNICProfile::PiggyBack, std::nullopt},
    {"NICType", &CNICProfile::NICType, std::nullopt},
    {"IsChecked", &CNICProfile::IsChecked, 1},
    {"ProfileName", &CNICProfile::ProfileName, std::nullopt},
    {"SSID", &CNICProfile::SSID, std::nullopt},
    {"NetworkMode", &CNICProfile::NetworkMode, CNICProfile::kInfrastructure},
    {"NetworkTypesDesired", &CNICProfile::NetworkTypesDesired, 0},
    {"StartAdhocNetworkType", &CNICProfile::StartAdhocNetworkType, 0},
    {"DSChannel", &CNICProfile::DSChannel, 0},
    {"TXRate", &CNICProfile::TXRate, 0},
    {"TXPower", &CNICProfile::TXPower, 100},
    {"PowerMode", &CNICProfile::PowerMode, 0},
    {"FragmentThreshold", &CNICProfile::FragmentThreshold, std::nullopt},
    {"RTSThreshold", &CNICProfile::RTSThreshold, std::nullopt},
    {"Preamble", &CNICProfile::Preamble, std::nullopt},
    {"NitroTime", &CNICProfile::NitroTime, std::nullopt},
    {"OutDoorEnable", &CNICProfile::OutDoorEnable, -1},
    {"UsePrivacy", &CNICProfile::UsePrivacy, 0},
};

template <class... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

void WriteField(CRegistry& registry, const StoredField& field, const CNICProfile& profile)
{
    std::visit(Overloaded{
                   [&](TextMember member) {
                       if (!(profile.*member).empty())
                           registry.WriteText(field.name, profile.*member);
                   },
                   [&](auto member) {
                       const std::int32_t value = profile.*member;
                       if (value != field.unwritten)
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
                       if (registry.ValueExists(field.name))
                           profile.*member = static_cast<std::uint8_t>(registry.ReadNumber(field.name));
                   },
               },
               field.member);
}

// Ranges and defaults that depend on the adapter model.
struct NicTypeDefaults {
    std::int32_t nitroTimeMax, nitroTimeMin, nitroTime;
    std::int32_t fragmentMax, fragmentMin, fragment;
    std::int32_t rtsMax, rtsMin, rts;
    std::uint8_t preamble;
    std::int32_t startAdhocNetworkType;
};

std::optional<NicTypeDefaults> DefaultsForNicType(std::int32_t nicType)
{
    switch (nicType) {
    case 2: return NicTypeDefaults{0, 0, -1, 2346, 256, 2346, 2432, 0, 2432, 0, 0};
    case 3:
    case 4: return NicTypeDefaults{0, 0, -1, 2346, 256, 2346, 2347, 0, 2347, 0, 0};
    case 5: return NicTypeDefaults{5000, 0, 650, 2346, 256, 2346, 2347, 0, 2347, 0, 0};
    case 6: return NicTypeDefaults{0, 0, -1, 2346, 256, 2346, 2346, 256, 2346, 1, 0};
    case 7: return NicTypeDefaults{0, 0, -1, 4096, 256, 4096, 4096, 0, 4096, 0, 4};
    default: return std::nullopt;
    }
}

} // namespace

CNICProfile::CNICProfile() { Reset(); }

void CNICProfile::Reset()
{
    IsChecked = 1;
    NetworkMode = kInfrastructure;
    NetworkTypesDesired = 0;
    StartAdhocNetworkType = 0;
    DSChannel = 0;
    TXRate = 0;
    TXPower = 100;
    PowerMode = 0;
    Preamble = 0;
    OutDoorEnable = -1;
    UsePrivacy = 0;
    Compression = 1;
    Contentination = 0;
    DirectLink = 0;
    PiggyBack = 0;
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
    if (unreadableSecret_)
        return SaveAsFound(keyPath);
    {
        CRegistry registry;
        registry.SetRoot(HKEY_CURRENT_USER);
        if (!registry.Open(keyPath, true))
            return false;
        for (const StoredField& field : kStoredFields)
            WriteField(registry, field, *this);
    }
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
        if (!registry.OpenForRead(keyPath))
            return false;
        Reset();
        for (const StoredField& field : kStoredFields)
            ReadField(registry, field, *this);
        IsChecked = IsChecked != 0 ? 1 : 0;
        unreadableSecret_ = FirstUnreadableSecret(registry);
        storedAsFound_ = unreadableSecret_ ? StoredKeyImage::Capture(registry) : StoredKeyImage();
    }
    CNICProfilePrivacy::Load(keyPath);
    CNICProfileIPSetting::Load(keyPath);
    CNICProfileWPA::Load(keyPath);
    return true;
}

bool CNICProfile::SaveAsFound(const std::string& keyPath) const
{
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    return registry.Open(keyPath, true) && storedAsFound_.WriteTo(registry);
}

bool CNICProfile::IsEqual(const CNICProfile& other) const
{
    if (this == &other)
        return true;
    const bool sameSettings = NICType == other.NICType && IsChecked == other.IsChecked
        && NetworkMode == other.NetworkMode && NetworkTypesDesired == other.NetworkTypesDesired
        && TXRate == other.TXRate && TXPower == other.TXPower && PowerMode == other.PowerMode
        && FragmentThreshold == other.FragmentThreshold && RTSThreshold == other.RTSThreshold
        && Preamble == other.Preamble && NitroTime == other.NitroTime && OutDoorEnable == other.OutDoorEnable
        && UsePrivacy == other.UsePrivacy && SSID == other.SSID && ProfileName == other.ProfileName
        && NitroTimeMax == other.NitroTimeMax && NitroTimeMin == other.NitroTimeMin
        && FragmentThresholdMax == other.FragmentThresholdMax && FragmentThresholdMin == other.FragmentThresholdMin
        && RTSThresholdMax == other.RTSThresholdMax && RTSThresholdMin == other.RTSThresholdMin
        && Compression == other.Compression && Contentination == other.Contentination
        && DirectLink == other.DirectLink && PiggyBack == other.PiggyBack;
    const bool sameAdHocCell = NetworkMode == kInfrastructure
        || (StartAdhocNetworkType == other.StartAdhocNetworkType && DSChannel == other.DSChannel);
    return sameSettings && sameAdHocCell && (UsePrivacy == 0 || CNICProfilePrivacy::IsEqual(other))
        && (IsWPAEnabled == 0 || CNICProfileWPA::IsEqual(other)) && CNICProfileIPSetting::IsEqual(other);
}
