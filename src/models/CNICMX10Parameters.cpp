// The MX-10 driver's registry parameters: written from a profile so the driver
// comes up with it, and read back into the working profile. WEP keys and the
// passphrase are stored in protected form; plain values from older
// installations still read. The profile's key texts ("Key%d") live in a subkey
// of their own: registry names ignore case, so beside the driver's enciphered
// "key%d" they would overwrite them.
#include "models/CNICMX10.h"

#include "models/RegulatoryTables.h"
#include "models/WirelessModes.h"
#include "profiles/CRegistry.h"
#include "profiles/NdisKeyRecord.h"
#include "profiles/SecretProtection.h"

#include <array>
#include <cstdio>

namespace {

constexpr std::array<std::uint8_t, 5> PowerOfLevel = {100, 50, 25, 12, 6};
const char* const KeyValues[] = {"key0", "key1", "key2", "key3", "uniqKey"};
const char* const KeyLengthValues[] = {"keyLength0", "keyLength1", "keyLength2", "keyLength3", "uniqKeyLength"};
constexpr int KeyEntries = 5;
constexpr const char* ProfileKeysSubkey = "ProfileKeys";

std::int32_t SleepMode(std::int32_t powerMode) { return powerMode == 1 || powerMode == 2 ? powerMode : 0; }

bool HasShortPreambleValue(std::uint8_t preamble) { return preamble <= 2; }
std::int32_t ShortPreamble(std::uint8_t preamble) { return preamble == 0 ? 0 : 1; }

std::int32_t PlainKeyLength(std::int32_t keyType, const std::string& text)
{
    return static_cast<std::int32_t>(keyType == kKeyTypeHex ? text.size() / 2 : text.size());
}

std::string Indexed(const char* format, int index)
{
    char name[32];
    std::snprintf(name, sizeof name, format, index);
    return name;
}

bool WithWpa(const CNICProfile& profile) { return profile.IsWPAEnabled != 0; }

std::string ProfileKeysPath(const CRegistry& adapter) { return adapter.CurrentPath() + "\\" + ProfileKeysSubkey; }

// The profile's key texts from the key at path, when it exists.
void ReadKeyTexts(const std::string& path, CNICProfile& profile)
{
    CRegistry keys;
    keys.SetRoot(HKEY_LOCAL_MACHINE);
    keys.SetNumbersAsText(CNICMX10::NumbersAsText());
    if (!keys.OpenForRead(path))
        return;
    for (int k = 0; k < KeyEntries; ++k) {
        const std::string key = Indexed("Key%d", k);
        const std::string type = Indexed("Key%dType", k);
        if (!keys.ValueExists(key) || !keys.ValueExists(type))
            continue;
        if (const auto text = ReadProtectedSecret(keys, key))
            profile.SetKeyText(k, keys.ReadNumber(type) ? 1 : 0, *text);
    }
}

// Sets the unnamed value of a parameter's description subkey when it exists.
bool SetParameterDefault(CRegistry& params, const std::string& name, std::int32_t value)
{
    if (!params.KeyExists(name))
        return true;
    CRegistry parameter;
    parameter.SetRoot(HKEY_LOCAL_MACHINE);
    parameter.SetNumbersAsText(CNICMX10::NumbersAsText());
    return parameter.Open(params.CurrentPath() + "\\" + name, true) && parameter.WriteNumber("", value);
}

} // namespace

std::uint32_t CNICMX10::AdHocChannelMHz(const CNICProfile& profile) const
{
    if (!AcceptsChannel(profile.DSChannel))
        return 0;
    return ChannelToFrequency(profile.DSChannel, static_cast<std::uint32_t>(profile.StartAdhocNetworkType)) / 1000;
}

int CNICMX10::PrepareProfile(const CNICProfile& profile)
{
    CRegistry params;
    params.SetRoot(HKEY_LOCAL_MACHINE);
    params.SetNumbersAsText(NumbersAsText());
    if (!params.Open("\\" + AdapterKey() + "\\Ndi\\Params", true))
        return 0;
    const bool preambleKnown = HasShortPreambleValue(profile.Preamble);
    if ((preambleKnown && !SetParameterDefault(params, "shortPreamble", ShortPreamble(profile.Preamble)))
        || !SetParameterDefault(params, "sleepMode", SleepMode(profile.PowerMode))
        || !SetParameterDefault(params, "EnableSuperAG", profile.Compression))
        return 0;

    CRegistry adapter;
    adapter.SetRoot(HKEY_LOCAL_MACHINE);
    adapter.SetNumbersAsText(NumbersAsText());
    if (!adapter.Open("\\" + AdapterKey(), true))
        return 0;
    if (configurationVersion_ >= 6)
        adapter.WriteNumber("abolt", configurationVersion_ == 6 ? 191 : 255);
    adapter.WriteText("ConfigurationName", profile.ProfileName);
    adapter.WriteText("ssid", profile.SSID);
    adapter.WriteNumber("bssType", profile.NetworkMode ? 1 : 2);
    adapter.WriteNumber("NetBand", static_cast<std::int32_t>(WirelessModes::ModesToNetBand(profile.NetworkTypesDesired)));
    adapter.WriteNumber("AdHocBand", static_cast<std::int32_t>(WirelessModes::AdHocBandOf(profile.StartAdhocNetworkType)));
    if (profile.NetworkMode == CNICProfile::kAdHoc)
        adapter.WriteNumber("AdHocChannel", static_cast<std::int32_t>(AdHocChannelMHz(profile)));
    else
        adapter.DeleteValue("AdHocChannel");
    adapter.WriteNumber("sleepMode", SleepMode(profile.PowerMode));
    adapter.WriteNumber("FragThreshold", profile.FragmentThreshold);
    adapter.WriteNumber("RTSThreshold", profile.RTSThreshold);
    if (preambleKnown)
        adapter.WriteNumber("shortPreamble", ShortPreamble(profile.Preamble));
    adapter.WriteNumber("tpc", configurationVersion_ < 6 ? static_cast<std::int32_t>(TransmitPowerLevel(profile.TXPower))
                                                         : profile.TXPower);
    if (profile.OutDoorEnable == -1)
        adapter.DeleteValue("OutDoorEnable");
    else
        adapter.WriteNumber("OutDoorEnable", profile.OutDoorEnable);
    if (!WriteKeyParameters(adapter, profile))
        return 0;
    const bool privacy = profile.UsePrivacy || WithWpa(profile);
    adapter.WriteNumber("wpaEnabled", profile.IsWPAEnabled);
    adapter.WriteNumber("authType", !WithWpa(profile) ? 0 : profile.GetWpaType() == 7 ? 5 : 4);
    adapter.WriteNumber("EncryptionAlg", !privacy ? 0 : WithWpa(profile) ? 3 : 1);
    return 1;
}

bool CNICMX10::WriteKeyParameters(CRegistry& adapter, const CNICProfile& profile) const
{
    for (const char* stale : {"privacyInvoked", "defaultKey", "PassPhrass"})
        adapter.DeleteValue(stale);
    adapter.WriteNumber("privacyInvoked", profile.UsePrivacy || WithWpa(profile) ? 1 : 0);
    for (int k = 0; k < KeyEntries; ++k) {
        std::int32_t keyType = 0;
        std::string text;
        const bool defined = profile.GetKeyText(k, keyType, text);
        adapter.WriteText(KeyValues[k], defined ? ProtectWithKey(cardConfigurationId_, text, keyType == kKeyTypeHex) : "");
        adapter.WriteNumber(KeyLengthValues[k], defined ? PlainKeyLength(keyType, text) : 0);
    }
    adapter.WriteNumber("defaultKey", profile.GetDefaultKeyIndex());
    std::string passphrase;
    if (const int bits = profile.GetPassphrase(passphrase); bits != 0) {
        if (!WriteProtectedSecret(adapter, "PassPhrass", passphrase))
            return false;
        adapter.WriteNumber("PassPhrassKeyBitSize", bits);
        return true;
    }
    CRegistry keys;
    keys.SetRoot(HKEY_LOCAL_MACHINE);
    keys.SetNumbersAsText(NumbersAsText());
    if (!keys.Open(ProfileKeysPath(adapter), true))
        return false;
    for (int k = 0; k < KeyEntries; ++k) {
        std::int32_t keyType = 0;
        std::string text;
        if (!profile.GetKeyText(k, keyType, text))
            continue;
        if (!WriteProtectedSecret(keys, Indexed("Key%d", k), text))
            return false;
        keys.WriteNumber(Indexed("Key%dType", k), keyType);
    }
    return true;
}

void CNICMX10::LoadWorkingHook(CNICProfile& working)
{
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
    const auto has = [&adapter](const char* name) { return adapter.ValueExists(name); };
    if (has("ConfigurationName"))
        profile.ProfileName = adapter.ReadText("ConfigurationName");
    if (has("ssid"))
        profile.SSID = adapter.ReadText("ssid");
    if (has("bssType"))
        profile.NetworkMode = adapter.ReadNumber("bssType") == 2 ? CNICProfile::kAdHoc : CNICProfile::kInfrastructure;
    if (has("NetBand"))
        profile.NetworkTypesDesired = static_cast<std::int32_t>(WirelessModes::NetBandToModes(static_cast<std::uint32_t>(adapter.ReadNumber("NetBand"))));
    const bool adHoc = profile.NetworkMode == CNICProfile::kAdHoc;
    if (adHoc && has("AdHocBand")) {
        const std::uint32_t mode = WirelessModes::ModeOfAdHocBand(static_cast<std::uint32_t>(adapter.ReadNumber("AdHocBand")));
        if (mode != 0) // an unknown band code leaves the profile's
            profile.StartAdhocNetworkType = static_cast<std::int32_t>(mode);
    }
    if (adHoc && has("AdHocChannel") && adapter.ReadNumber("AdHocChannel") != 0)
        profile.DSChannel = FrequencyToChannel(static_cast<std::uint32_t>(adapter.ReadNumber("AdHocChannel")) * 1000);
    if (has("sleepMode"))
        profile.PowerMode = SleepMode(adapter.ReadNumber("sleepMode"));
    if (has("FragThreshold"))
        profile.FragmentThreshold = adapter.ReadNumber("FragThreshold");
    if (has("RTSThreshold"))
        profile.RTSThreshold = adapter.ReadNumber("RTSThreshold");
    profile.Preamble = 2;
    if (has("shortPreamble")) {
        const std::int32_t value = adapter.ReadNumber("shortPreamble");
        if (value == 0 || value == 1)
            profile.Preamble = static_cast<std::uint8_t>(value);
    }
    profile.Compression = 1;
    if (has("tpc")) {
        const std::int32_t value = adapter.ReadNumber("tpc");
        if (configurationVersion_ >= 6)
            profile.TXPower = static_cast<std::uint8_t>(value);
        else if (value >= 0 && value < static_cast<std::int32_t>(PowerOfLevel.size()))
            profile.TXPower = PowerOfLevel[static_cast<std::size_t>(value)];
    }
    if (has("OutDoorEnable"))
        profile.OutDoorEnable = adapter.ReadNumber("OutDoorEnable");
    if (has("privacyInvoked"))
        profile.UsePrivacy = adapter.ReadNumber("privacyInvoked") != 0 ? 1 : 0;
    if (profile.UsePrivacy)
        ReadKeyParameters(adapter, profile);
}

void CNICMX10::ReadKeyParameters(CRegistry& adapter, CNICProfile& profile) const
{
    if (adapter.ValueExists("PassPhrass") && adapter.ValueExists("PassPhrassKeyBitSize")) {
        if (const auto passphrase = ReadProtectedSecret(adapter, "PassPhrass"))
            profile.SetPassphrase(*passphrase, adapter.ReadNumber("PassPhrassKeyBitSize"));
    } else {
        ReadKeyTexts(ProfileKeysPath(adapter), profile);
    }
    if (!adapter.ValueExists("defaultKey")) {
        profile.SetDefaultKeyIndex(255);
        return;
    }
    const std::int32_t index = adapter.ReadNumber("defaultKey");
    if (index >= 0 && index <= 3)
        profile.SetDefaultKeyIndex(index);
}
