// The MX-10 driver's registry parameters: written from a profile so the driver
// comes up with it, and read back into the working profile. WEP keys and the
// passphrase are stored in protected form; plain values from older
// installations still read. The profile's key texts ("Key%d") live in a subkey
// of their own: registry names ignore case, so beside the driver's enciphered
// "key%d" they would overwrite them.
#include "models/CNICMX10.h"

#include "models/RegulatoryTables.h"
#include "models/WirelessModes.h"
#include "platform/Overloaded.h"
#include "profiles/CRegistry.h"
#include "profiles/NdisKeyRecord.h"
#include "profiles/SecretProtection.h"

#include <array>
#include <optional>
#include <span>
#include <utility>
#include <variant>

namespace {

// The profile's Preamble when the driver keeps no short-preamble choice.
constexpr std::uint8_t kPreambleUnknown = 2;
// "authType" values.
constexpr std::int32_t kAuthTypeNone = 0;
// These match the authentication codes ConfigurationBlock puts in the block for WPA and WPA-PSK.
constexpr std::int32_t kAuthTypeWpa = 4;
constexpr std::int32_t kAuthTypeWpaPsk = 5;
// "EncryptionAlg" values.
constexpr std::int32_t kAlgorithmNone = 0;
// WPA profiles write 3 whether or not the profile's cipher is TKIP or AES.
constexpr std::int32_t kAlgorithmWep = 1;
constexpr std::int32_t kAlgorithmWpa = 3;
// The first configuration version that takes the transmit power unchanged and
// the Super AG features.
constexpr std::uint32_t kPercentPowerVersion = 6;
// "abolt" values by configuration version.
constexpr std::int32_t kSuperAgVersion6 = 191;
// SuperAgFeatures gives exactly version 6 the first value and every other version the second. Both
// callers only ask from version 6.
constexpr std::int32_t kSuperAgLater = 255;
// "defaultKey" reads back only for the four WEP keys; a missing one asks for
// a key that does not exist, which the profile refuses.
constexpr std::int32_t kLastDefaultKey = 3;
// Used when "defaultKey" is absent. An out-of-range stored index instead leaves the profile's
// index as it was.
constexpr int kMissingDefaultKey = 255;

// These two values and the passphrase are deleted before each write, so nothing from an earlier
// profile survives.
constexpr const char* kPrivacyValue = "privacyInvoked";
constexpr const char* kDefaultKeyValue = "defaultKey";

// Percentage for each pre-version-6 power level, the inverse of TransmitPowerLevel. Each entry
// maps back to its own index; for example 12 gives level 3, because 12 is above 8 but not above
// 17.
constexpr std::array<std::uint8_t, 5> PowerOfLevel = {100, 50, 25, 12, 6};
// The driver's enciphered keys and their lengths, by key entry of the profile.
constexpr std::array<const char*, CNICProfilePrivacy::kKeyCount> KeyValues = {"key0", "key1", "key2", "key3", "uniqKey"};
// Indexed in step with KeyValues; key entry 4 uses the "uniq" names.
constexpr std::array<const char*, CNICProfilePrivacy::kKeyCount> KeyLengthValues = {
    "keyLength0", "keyLength1", "keyLength2", "keyLength3", "uniqKeyLength"};
// Created under the adapter key, so it lives at the adapter path plus this name.
constexpr const char* ProfileKeysSubkey = "ProfileKeys";

// What PrepareProfile does with a parameter: leave it as it is, delete it,
// or write a number or a text.
struct Unchanged {};
// Unchanged skips the parameter and Deleted removes the value. SetParameterDefault accepts only
// Unchanged or a number.
struct Deleted {};
using ParameterWrite = std::variant<Unchanged, Deleted, std::int32_t, std::string>;

// What the parameters depend on besides the profile.
struct ParameterContext {
    // Passed to every write and read; taken from the object at the time of the call.
    std::uint32_t configurationVersion;
    // ReadDriverParameters passes 0 here, and no read function uses it.
    std::uint32_t adHocChannelMHz;
};

// A parameter's stored value, read as a text or as a number.
struct ParameterValue {
    // Only the member matching the parameter's isText is filled; a missing value fills number from
    // whenMissing.
    std::int32_t number = 0;
    std::string text;
};

// One driver parameter: how it is written from a profile and read back.
struct DriverParameter {
    // Registry value name under the adapter key.
    const char* name;
    // Selects ReadText or ReadNumber when reading back.
    bool isText;
    // Called on every write; its result decides between skip, delete, number or text.
    ParameterWrite (*write)(const CNICProfile&, const ParameterContext&);
    // Sets the profile from the value; none when the value is never read back.
    void (*read)(CNICProfile&, const ParameterValue&, const ParameterContext&);
    // The number read when the value is missing; none: a missing value leaves the profile.
    std::optional<std::int32_t> whenMissing;
};

// Only power modes 1 and 2 pass through; everything else, stored or from a profile, becomes 0.
std::int32_t SleepMode(std::int32_t powerMode) { return powerMode == 1 || powerMode == 2 ? powerMode : 0; }

// Reads of the ad hoc parameters call this after "bssType" has been read, so they see the stored
// network mode.
bool IsAdHoc(const CNICProfile& profile) { return profile.NetworkMode == CNICProfile::kAdHoc; }

ParameterWrite WriteSleepMode(const CNICProfile& profile, const ParameterContext&) { return SleepMode(profile.PowerMode); }

// 0 for a long preamble, 1 for a short or unknown one; nothing for other values.
ParameterWrite WriteShortPreamble(const CNICProfile& profile, const ParameterContext&)
{
    // Preamble 0 writes 0, and both 1 and the unknown value 2 write 1, so an unknown preamble
    // reads back as short. Anything above 2 leaves the stored value.
    if (profile.Preamble > kPreambleUnknown)
        return Unchanged();
    return profile.Preamble == 0 ? 0 : 1;
}

// Serves only as the default of the "EnableSuperAG" description subkey, not as an adapter value.
ParameterWrite WriteSuperAgSwitch(const CNICProfile& profile, const ParameterContext&) { return profile.Compression; }

using Profile = CNICProfile;
using Context = ParameterContext;
using Value = ParameterValue;

// Registry numbers are signed while mode and band codes are unsigned; these reinterpret the bits
// without changing them.
constexpr std::int32_t Signed(std::uint32_t value) { return static_cast<std::int32_t>(value); }
constexpr std::uint32_t Unsigned(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// In the order they are written and read.
const DriverParameter kRadioParameters[] = {
    {"abolt", false,
     [](const Profile&, const Context& context) -> ParameterWrite {
         // Below version 6 "abolt" is left as stored. It is never read back.
         if (context.configurationVersion < kPercentPowerVersion)
             return Unchanged();
         return CNICMX10::SuperAgFeatures(context.configurationVersion);
     },
     nullptr, std::nullopt},
    {"ConfigurationName", true,
     [](const Profile& profile, const Context&) -> ParameterWrite { return profile.ProfileName; },
     [](Profile& profile, const Value& value, const Context&) { profile.ProfileName = value.text; },
     std::nullopt},
    {"ssid", true, [](const Profile& profile, const Context&) -> ParameterWrite { return profile.SSID; },
     [](Profile& profile, const Value& value, const Context&) { profile.SSID = value.text; },
     std::nullopt},
    {"bssType", false,
     [](const Profile& profile, const Context&) -> ParameterWrite {
         // Any nonzero NetworkMode writes infrastructure.
         return profile.NetworkMode ? CNICMX10::NetworkTypeInfrastructure : CNICMX10::NetworkTypeAdHoc;
     },
     [](Profile& profile, const Value& value, const Context&) {
         // Any stored value other than the ad hoc code reads back as infrastructure.
         profile.NetworkMode = value.number == CNICMX10::NetworkTypeAdHoc ? CNICProfile::kAdHoc : CNICProfile::kInfrastructure;
     },
     std::nullopt},
    {"NetBand", false,
     [](const Profile& profile, const Context&) -> ParameterWrite {
         // The profile's desired types are stored in the driver's NetBand form and converted back
         // on read.
         return Signed(WirelessModes::ModesToNetBand(Unsigned(profile.NetworkTypesDesired)));
     },
     [](Profile& profile, const Value& value, const Context&) {
         profile.NetworkTypesDesired = Signed(WirelessModes::NetBandToModes(Unsigned(value.number)));
     },
     std::nullopt},
    {"AdHocBand", false,
     [](const Profile& profile, const Context&) -> ParameterWrite {
         return Signed(WirelessModes::AdHocBandOf(Unsigned(profile.StartAdhocNetworkType)));
     },
     // An unknown band code leaves the profile's.
     [](Profile& profile, const Value& value, const Context&) {
         // The band code is applied only to a profile that is already ad hoc, which depends on
         // "bssType" coming earlier in this table.
         const std::uint32_t mode = WirelessModes::ModeOfAdHocBand(Unsigned(value.number));
         if (IsAdHoc(profile) && mode != 0)
             profile.StartAdhocNetworkType = Signed(mode);
     },
     std::nullopt},
    {"AdHocChannel", false,
     [](const Profile& profile, const Context& context) -> ParameterWrite {
         // Infrastructure profiles delete the value, so the driver keeps no stale ad hoc channel.
         if (!IsAdHoc(profile))
             return Deleted();
         // This is 0 when the adapter does not accept the profile's channel, and 0 is then stored.
         return Signed(context.adHocChannelMHz);
     },
     [](Profile& profile, const Value& value, const Context&) {
         // Multiplying by 1000 undoes AdHocChannelMHz's division of ChannelToFrequency's result. A
         // stored 0 leaves the channel alone.
         if (IsAdHoc(profile) && value.number != 0)
             profile.DSChannel = FrequencyToChannel(Unsigned(value.number) * 1000);
     },
     std::nullopt},
    {"sleepMode", false, WriteSleepMode,
     [](Profile& profile, const Value& value, const Context&) { profile.PowerMode = SleepMode(value.number); },
     std::nullopt},
    {"FragThreshold", false,
     [](const Profile& profile, const Context&) -> ParameterWrite { return profile.FragmentThreshold; },
     [](Profile& profile, const Value& value, const Context&) { profile.FragmentThreshold = value.number; },
     std::nullopt},
    {"RTSThreshold", false,
     [](const Profile& profile, const Context&) -> ParameterWrite { return profile.RTSThreshold; },
     [](Profile& profile, const Value& value, const Context&) { profile.RTSThreshold = value.number; },
     std::nullopt},
    {"shortPreamble", false, WriteShortPreamble,
     [](Profile& profile, const Value& value, const Context&) {
         // Values other than 0 and 1 read as unknown; with whenMissing below, an absent value also
         // reads as unknown.
         profile.Preamble = value.number == 0 || value.number == 1 ? static_cast<std::uint8_t>(value.number) : kPreambleUnknown;
     },
     kPreambleUnknown},
    {"tpc", false,
     [](const Profile& profile, const Context& context) -> ParameterWrite {
         // From version 6 the percentage is stored as it is. Before that, the level from
         // TransmitPowerLevel is stored, so 60 becomes 1.
         if (context.configurationVersion >= kPercentPowerVersion)
             return std::int32_t{profile.TXPower};
         return Signed(CNICMX10::TransmitPowerLevel(profile.TXPower));
     },
     // Below the percent version, levels that are not known leave the profile's power.
     [](Profile& profile, const Value& value, const Context& context) {
         // From version 6 the stored number is truncated to a byte. Before that a level of 0 to 4
         // becomes its percentage, for example 2 becomes 25.
         if (context.configurationVersion >= kPercentPowerVersion)
             profile.TXPower = static_cast<std::uint8_t>(value.number);
         else if (value.number >= 0 && value.number < static_cast<std::int32_t>(PowerOfLevel.size()))
             profile.TXPower = PowerOfLevel[static_cast<std::size_t>(value.number)];
     },
     std::nullopt},
    {"OutDoorEnable", false,
     [](const Profile& profile, const Context&) -> ParameterWrite {
         // An unset outdoor choice deletes the value rather than writing the unset marker.
         if (profile.OutDoorEnable == CNICProfile::kOutdoorUnset)
             return Deleted();
         return profile.OutDoorEnable;
     },
     [](Profile& profile, const Value& value, const Context&) { profile.OutDoorEnable = value.number; },
     std::nullopt},
};

bool WithWpa(const CNICProfile& profile) { return profile.IsWPAEnabled != 0; }
// WPA implies privacy, so "privacyInvoked" and "EncryptionAlg" are on for any WPA profile.
bool WithPrivacy(const CNICProfile& profile) { return profile.UsePrivacy || WithWpa(profile); }

// Written after the keys; never read back.
const DriverParameter kSecurityParameters[] = {
    {"wpaEnabled", false,
     [](const Profile& profile, const Context&) -> ParameterWrite { return profile.IsWPAEnabled; }, nullptr,
     std::nullopt},
    {"authType", false,
     [](const Profile& profile, const Context&) -> ParameterWrite {
         // A WPA profile other than PSK writes plain WPA.
         if (!WithWpa(profile))
             return kAuthTypeNone;
         return profile.GetWpaType() == CNICProfileWPA::kWpaTypePsk ? kAuthTypeWpaPsk : kAuthTypeWpa;
     },
     nullptr, std::nullopt},
    {"EncryptionAlg", false,
     [](const Profile& profile, const Context&) -> ParameterWrite {
         // WEP is chosen only for a privacy profile without WPA.
         if (!WithPrivacy(profile))
             return kAlgorithmNone;
         return WithWpa(profile) ? kAlgorithmWpa : kAlgorithmWep;
     },
     nullptr, std::nullopt},
};

// The parameters whose description subkey, when it exists, takes the value
// as its default.
const std::pair<const char*, ParameterWrite (*)(const CNICProfile&, const ParameterContext&)> kParameterDefaults[] = {
    {"shortPreamble", WriteShortPreamble},
    {"sleepMode", WriteSleepMode},
    {"EnableSuperAG", WriteSuperAgSwitch},
};

// Each alternative maps onto one registry action; Unchanged does nothing.
void WriteParameter(CRegistry& key, const std::string& name, const ParameterWrite& write)
{
    std::visit(Overloaded{
                   [](Unchanged) {},
                   [&](Deleted) { key.DeleteValue(name); },
                   [&](std::int32_t number) { key.WriteNumber(name, number); },
                   [&](const std::string& text) { key.WriteText(name, text); },
               },
               write);
}

// Failures of individual writes are not reported; only the key opens and secret writes decide
// PrepareProfile's result.
void WriteParameters(CRegistry& adapter, std::span<const DriverParameter> parameters, const CNICProfile& profile,
                     const ParameterContext& context)
{
    for (const DriverParameter& parameter : parameters)
        WriteParameter(adapter, parameter.name, parameter.write(profile, context));
}

// Parameters without a read function are skipped. A missing value is skipped too unless it has a
// whenMissing number, which then goes through the same read function.
void ReadParameter(CRegistry& adapter, const DriverParameter& parameter, CNICProfile& profile,
                   const ParameterContext& context)
{
    if (!parameter.read)
        return;
    ParameterValue value;
    if (!adapter.ValueExists(parameter.name)) {
        if (!parameter.whenMissing)
            return;
        value.number = *parameter.whenMissing;
    } else if (parameter.isText) {
        value.text = adapter.ReadText(parameter.name);
    } else {
        value.number = adapter.ReadNumber(parameter.name);
    }
    parameter.read(profile, value, context);
}

// Hex text carries two digits per byte, so "0A1B2C3D4E" counts 5.
std::int32_t PlainKeyLength(std::int32_t keyType, const std::string& text)
{
    return static_cast<std::int32_t>(keyType == kKeyTypeHex ? text.size() / 2 : text.size());
}

// Built from the adapter's path so reads and writes find the same subkey.
std::string ProfileKeysPath(const CRegistry& adapter) { return adapter.CurrentPath() + "\\" + ProfileKeysSubkey; }

// The profile's key texts from the key at path, when it exists.
void ReadKeyTexts(const std::string& path, CNICProfile& profile)
{
    // Opened read-only; a profile never written with key texts has no subkey, and then nothing is
    // read.
    CRegistry keys;
    keys.SetRoot(HKEY_LOCAL_MACHINE);
    keys.SetNumbersAsText(CNICMX10::NumbersAsText());
    if (!keys.OpenForRead(path))
        return;
    for (int k = 0; k < CNICProfilePrivacy::kKeyCount; ++k) {
        const std::string key = CNICProfilePrivacy::KeyValueName(k);
        const std::string type = CNICProfilePrivacy::KeyTypeValueName(k);
        // A key is restored only when both its text and its type exist.
        if (!keys.ValueExists(key) || !keys.ValueExists(type))
            continue;
        // A secret that cannot be unprotected is skipped. A nonzero stored type reads as
        // characters and zero as hex.
        if (const auto text = ReadProtectedSecret(keys, key))
            profile.SetKeyText(k, keys.ReadNumber(type) ? kKeyTypeCharacters : kKeyTypeHex, *text);
    }
}

// Sets the unnamed value of a parameter's description subkey when it exists.
bool SetParameterDefault(CRegistry& params, const std::string& name, const ParameterWrite& write)
{
    // A missing description subkey or an Unchanged write counts as success without writing
    // anything.
    if (!params.KeyExists(name) || std::holds_alternative<Unchanged>(write))
        return true;
    CRegistry parameter;
    parameter.SetRoot(HKEY_LOCAL_MACHINE);
    parameter.SetNumbersAsText(CNICMX10::NumbersAsText());
    // The number becomes the subkey's unnamed value. std::get requires a number, which all three
    // default writers give unless they return Unchanged.
    return parameter.Open(params.CurrentPath() + "\\" + name, true)
        && parameter.WriteNumber("", std::get<std::int32_t>(write));
}

} // namespace

std::int32_t CNICMX10::SuperAgFeatures(std::uint32_t configurationVersion)
{
    // Example: version 6 gives 191, version 7 gives 255.
    return configurationVersion == kPercentPowerVersion ? kSuperAgVersion6 : kSuperAgLater;
}

std::uint32_t CNICMX10::AdHocChannelMHz(const CNICProfile& profile) const
{
    // 0 marks a channel the adapter refuses; both the block and the "AdHocChannel" parameter store
    // that 0.
    if (!AcceptsChannel(profile.DSChannel))
        return 0;
    return ChannelToFrequency(profile.DSChannel, static_cast<std::uint32_t>(profile.StartAdhocNetworkType)) / 1000;
}

// Writes the description defaults first, then the radio parameters, the keys and the security
// parameters, in that order. Any failure returns 0 at once, leaving earlier writes in place.
int CNICMX10::PrepareProfile(const CNICProfile& profile)
{
    const ParameterContext context{configurationVersion_, AdHocChannelMHz(profile)};
    CRegistry params;
    params.SetRoot(HKEY_LOCAL_MACHINE);
    params.SetNumbersAsText(NumbersAsText());
    // Without the Ndi\Params key nothing at all is written.
    if (!params.Open("\\" + AdapterKey() + "\\Ndi\\Params", true))
        return 0;
    for (const auto& [name, write] : kParameterDefaults)
        if (!SetParameterDefault(params, name, write(profile, context)))
            return 0;

    CRegistry adapter;
    adapter.SetRoot(HKEY_LOCAL_MACHINE);
    adapter.SetNumbersAsText(NumbersAsText());
    if (!adapter.Open("\\" + AdapterKey(), true))
        return 0;
    // The key values come between the radio and security groups, so a failed secret leaves the
    // security parameters unwritten.
    WriteParameters(adapter, kRadioParameters, profile, context);
    if (!WriteKeyParameters(adapter, profile))
        return 0;
    WriteParameters(adapter, kSecurityParameters, profile, context);
    return 1;
}

bool CNICMX10::WriteKeyParameters(CRegistry& adapter, const CNICProfile& profile) const
{
    // Deleting first means a profile without a passphrase leaves no passphrase from an earlier one
    // behind.
    for (const char* stale : {kPrivacyValue, kDefaultKeyValue, CNICProfilePrivacy::kPassphraseValue})
        adapter.DeleteValue(stale);
    adapter.WriteNumber(kPrivacyValue, WithPrivacy(profile) ? 1 : 0);
    for (int k = 0; k < CNICProfilePrivacy::kKeyCount; ++k) {
        std::int32_t keyType = 0;
        std::string text;
        const bool defined = profile.GetKeyText(k, keyType, text);
        // Every slot is written; undefined keys get empty text and length 0, clearing older keys.
        adapter.WriteText(KeyValues[static_cast<std::size_t>(k)], defined ? ProtectWithKey(cardConfigurationId_, text, keyType == kKeyTypeHex) : "");
        adapter.WriteNumber(KeyLengthValues[static_cast<std::size_t>(k)], defined ? PlainKeyLength(keyType, text) : 0);
    }
    adapter.WriteNumber(kDefaultKeyValue, profile.GetDefaultKeyIndex());
    std::string passphrase;
    // A nonzero bit count marks a passphrase profile. It returns without touching the ProfileKeys
    // subkey, so key texts stored there earlier stay.
    if (const int bits = profile.GetPassphrase(passphrase); bits != 0) {
        if (!WriteProtectedSecret(adapter, CNICProfilePrivacy::kPassphraseValue, passphrase))
            return false;
        adapter.WriteNumber(CNICProfilePrivacy::kPassphraseKeySizeValue, bits);
        return true;
    }
    CRegistry keys;
    keys.SetRoot(HKEY_LOCAL_MACHINE);
    keys.SetNumbersAsText(NumbersAsText());
    // The subkey must open for the key texts; failure fails the whole write.
    if (!keys.Open(ProfileKeysPath(adapter), true))
        return false;
    for (int k = 0; k < CNICProfilePrivacy::kKeyCount; ++k) {
        std::int32_t keyType = 0;
        std::string text;
        if (!profile.GetKeyText(k, keyType, text))
            continue;
        // Key texts are protected without the card configuration id, unlike the driver's "key%d"
        // values above.
        if (!WriteProtectedSecret(keys, CNICProfilePrivacy::KeyValueName(k), text))
            return false;
        keys.WriteNumber(CNICProfilePrivacy::KeyTypeValueName(k), keyType);
    }
    return true;
}

void CNICMX10::LoadWorkingHook(CNICProfile& working)
{
    // The base class loads first, so the driver's parameters override whatever it set.
    CNIC::LoadWorkingHook(working);
    ReadDriverParameters(working, AdapterKey());
}

void CNICMX10::ReadDriverParameters(CNICProfile& profile, const std::string& adapterKey) const
{
    CRegistry adapter;
    adapter.SetRoot(HKEY_LOCAL_MACHINE);
    adapter.SetNumbersAsText(NumbersAsText());
    if (!adapter.OpenForRead("\\" + adapterKey))
        return;
    // Reads never use the ad hoc channel, so 0 stands in the context.
    const ParameterContext context{configurationVersion_, 0};
    for (const DriverParameter& parameter : kRadioParameters)
        ReadParameter(adapter, parameter, profile, context);
    // The driver keeps no compression choice of its own.
    profile.Compression = 1;
    // Privacy changes only when "privacyInvoked" exists; otherwise the profile keeps its own.
    if (adapter.ValueExists(kPrivacyValue))
        profile.UsePrivacy = adapter.ReadNumber(kPrivacyValue) != 0 ? 1 : 0;
    // Keys and passphrase are read only for a profile with privacy on.
    if (profile.UsePrivacy)
        ReadKeyParameters(adapter, profile);
}

void CNICMX10::ReadKeyParameters(CRegistry& adapter, CNICProfile& profile) const
{
    // A passphrase needs both its secret and its key size; otherwise the key texts come from the
    // ProfileKeys subkey.
    if (adapter.ValueExists(CNICProfilePrivacy::kPassphraseValue)
        && adapter.ValueExists(CNICProfilePrivacy::kPassphraseKeySizeValue)) {
        if (const auto passphrase = ReadProtectedSecret(adapter, CNICProfilePrivacy::kPassphraseValue))
            profile.SetPassphrase(*passphrase, adapter.ReadNumber(CNICProfilePrivacy::kPassphraseKeySizeValue));
    } else {
        ReadKeyTexts(ProfileKeysPath(adapter), profile);
    }
    // A missing "defaultKey" asks for index 255, while a stored index outside 0 to 3 is ignored.
    if (!adapter.ValueExists(kDefaultKeyValue)) {
        profile.SetDefaultKeyIndex(kMissingDefaultKey);
        return;
    }
    const std::int32_t index = adapter.ReadNumber(kDefaultKeyValue);
    if (index >= 0 && index <= kLastDefaultKey)
        profile.SetDefaultKeyIndex(index);
}
