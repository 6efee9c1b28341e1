// A profile: one complete, named set of adapter settings. A value type made
// of its WEP, WPA/802.1X and IP parts plus the network and radio settings.
#pragma once
#include "profiles/CNICProfileIPSetting.h"
#include "profiles/CNICProfilePrivacy.h"
#include "profiles/CNICProfileWPA.h"
#include "profiles/ListedValue.h"
#include "profiles/SecretProtection.h"
#include "profiles/StoredKeyImage.h"

#include <cstdint>
#include <optional>
#include <string>

// Availability of a profile's network, kept by the automatic profile selection.
enum EProfileStatus : std::int32_t {
    ProfileStatusNone = 0,
    ProfileStatusInRange = 1,
    ProfileStatusApplied = 2,
    ProfileStatusAssociated = 3,
};

// A field of a profile that holds no usable value, and why (CNICProfile::Verify).
struct ProfileFault {
    enum class Field {
        ProfileName,
        Ssid,
        NetworkTypesDesired,
        AdHocBand,
        AdHocChannel,
        WepPassphrase,
        WepKey,
        PskPassphrase,
        UserName,
        WpaPassword,
        UniqueKey,
        Addresses,
        Gateways,
        DnsServers,
    };
    Field field;
    // The key entry or list entry at fault; -1 for a single field.
    int index;
    // What is wrong: the Settings page's message for the faults it also
    // finds, otherwise a sentence without a final full stop.
    std::string reason;
};

// The wireless mode an ad-hoc cell on the channel starts in, among the
// allowed modes (0: all): 802.11b for a 2.4 GHz channel (802.11g when only
// that is allowed), 802.11a for a 5 GHz one; 0 when no allowed mode has it.
std::int32_t AdHocModeForChannel(int channel, std::int32_t allowedModes);

// Why a WPA-PSK passphrase that CNICProfileWPA::SetPskPassphrase refuses
// cannot be used, as the Settings page says it.
std::string PskPassphraseRefusal(const std::string& text);

// A stored secret that could not be read back, and why.
struct UnreadableSecret {
    std::string valueName;
    SecretFault fault;
};

class CNICProfile : public CNICProfilePrivacy, public CNICProfileWPA, public CNICProfileIPSetting {
public:
    // The name that marks the built-in default profile.
    static constexpr const char* kDefaultProfileName = "0123456789-vexard2";
    // NetworkMode values (NDIS_802_11_NETWORK_INFRASTRUCTURE).
    static constexpr std::int32_t kAdHoc = 0;
    static constexpr std::int32_t kInfrastructure = 1;
    // OutDoorEnable when the model's outdoor switch is left as it is.
    static constexpr std::int32_t kOutdoorUnset = -1;

    CNICProfile();
    ~CNICProfile() override = default;
    CNICProfile(const CNICProfile&) = default;
    CNICProfile& operator=(const CNICProfile&) = default;
    CNICProfile(CNICProfile&&) = default;
    CNICProfile& operator=(CNICProfile&&) = default;

    // Whichever part a caller holds, Load and Save act on the whole profile.
    // The profile's own values are written unless they hold their defaults.
    bool Save(const std::string& keyPath) const override;
    bool Load(const std::string& keyPath) override;
    // Defaults for the present NICType; ProfileName, SSID, NICType and Status stay.
    virtual void Reset();
    // Every stored setting except Status; the ad-hoc channel only for ad-hoc
    // profiles, the WEP part only with privacy on, the WPA part only with WPA on.
    bool IsEqual(const CNICProfile& other) const;
    bool operator==(const CNICProfile& other) const { return IsEqual(other); }
    // Every setting by its registry name, whether Save would write it or not:
    // the profile's own values, then the WEP, IP and WPA parts.
    ValueListing ListValues() const;

    // The first field, in the order of ProfileFault::Field, whose value cannot
    // be used as given: a missing name, names and secrets that are not
    // printable text or too long, an ad-hoc network without a name of its
    // own, ad-hoc band and channel that do not fit together, an unusable
    // WPA-PSK passphrase, malformed IP settings. Nothing when every field can
    // be used.
    std::optional<ProfileFault> Verify() const;

    // The first stored secret that the last Load found but could not read.
    // Such a profile is saved back exactly as it was found, whatever changed
    // in memory, so that its secrets are not lost.
    const std::optional<UnreadableSecret>& GetUnreadableSecret() const { return unreadableSecret_; }

    // On a whole profile the key operations mean the WEP keys; the WPA part's
    // are reached through that part.
    using CNICProfilePrivacy::GetKeyRecord;
    using CNICProfilePrivacy::GetKeyText;
    using CNICProfilePrivacy::IsAnyKeyDefined;
    using CNICProfilePrivacy::IsKeyDefined;

    // Ranges offered for NitroTime and the thresholds (by NICType, not stored).
    std::int32_t NitroTimeMax = 0;
    std::int32_t NitroTimeMin = 0;
    std::int32_t FragmentThresholdMax = 0;
    std::int32_t FragmentThresholdMin = 0;
    std::int32_t RTSThresholdMax = 0;
    std::int32_t RTSThresholdMin = 0;
    EProfileStatus Status = ProfileStatusNone;
    // Takes part in automatic selection.
    std::int32_t IsChecked = 0;
    std::string ProfileName;
    // "ANY" means the first available network.
    std::string SSID;
    std::int32_t NetworkMode = 0;
    // Wireless modes allowed (a union of the model's mode codes); 0: the adapter's own set.
    std::int32_t NetworkTypesDesired = 0;
    std::int32_t StartAdhocNetworkType = 0;
    std::uint8_t DSChannel = 0;
    std::uint8_t TXRate = 0;
    // Percent.
    std::uint8_t TXPower = 0;
    std::int32_t PowerMode = 0;
    std::int32_t FragmentThreshold = 0;
    std::int32_t RTSThreshold = 0;
    std::uint8_t Preamble = 0;
    // -1: the adapter has no such setting.
    std::int32_t NitroTime = 0;
    // -1: unset.
    std::int32_t OutDoorEnable = 0;
    std::int32_t UsePrivacy = 0;
    // Model code of the adapter the profile was made for.
    std::int32_t NICType = 0;
    // Model options, passed through.
    std::int32_t Contentination = 0;
    std::int32_t Compression = 0;
    std::int32_t DirectLink = 0;
    std::int32_t PiggyBack = 0;

private:
    void ApplyNicTypeDefaults();
    bool SaveAsFound(const std::string& keyPath) const;

    std::optional<UnreadableSecret> unreadableSecret_;
    // The profile's stored values as Load found them, kept only while a
    // secret among them cannot be read.
    StoredKeyImage storedAsFound_;
};
