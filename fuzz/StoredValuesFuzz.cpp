// Fuzzes reading stored settings back: the input fills one profile key with
// values of any type and content, then the whole profile (its own fields,
// WEP, WPA and IP parts) is loaded, checked, and saved and loaded again
// twice, the second time without change. The input is also unprotected as a
// stored secret.
//
// Input: records of a name byte (an index into kNames, or 255 for a name
// spelled out: a length byte then the name), a type byte, a length byte and
// that many data bytes.
#include "FuzzMachineRoot.h"

#include "platform/Registry.h"
#include "profiles/CNICProfile.h"
#include "profiles/SecretProtection.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace {

// The names profiles are stored under.
const char* const kNames[] = {
    "DirectLink", "Compression ", "Contentination", "PiggyBack", "NICType", "IsChecked", "ProfileName", "SSID",
    "NetworkMode", "NetworkTypesDesired", "StartAdhocNetworkType", "DSChannel", "TXRate", "TXPower", "PowerMode",
    "FragmentThreshold", "RTSThreshold", "Preamble", "NitroTime", "OutDoorEnable", "UsePrivacy",
    "DefaultKeyID", "AuthenticationMode", "PassPhrass", "PassPhrassKeyBitSize", "Key0", "Key1", "Key2", "Key3",
    "Key0Type", "Key1Type", "Key2Type", "Key3Type", "IsWPAEnabled", "WPAType", "WPAEncryptionStatus",
    "WPAAuthenticationMode", "WPAUseUniqueKey", "WPAUniqueKey", "Certificate Name", "CA Name", "Domain Name",
    "Login Name", "User Name", "WPAPassword", "WPAPSKPassphrase", "WPAVerifyCertAuth", "IPSettingEnabled", "DHCP",
    "IPAddress0", "IPAddress1", "IPMask0", "IPMask1", "Geteway0", "Geteway1", "DNS0", "DNS1",
};
constexpr std::uint8_t kSpelledName = 255;

constexpr const char* kStoredKey = "Software\\RX40Fuzz\\Stored";
constexpr const char* kSavedKey = "Software\\RX40Fuzz\\Saved";

class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size) : at_(data), end_(data + size) {}
    bool AtEnd() const { return at_ == end_; }
    std::uint8_t Byte() { return at_ < end_ ? *at_++ : 0; }
    std::string Bytes(std::size_t count)
    {
        const std::size_t taken = std::min<std::size_t>(count, static_cast<std::size_t>(end_ - at_));
        std::string bytes(reinterpret_cast<const char*>(at_), taken);
        at_ += taken;
        return bytes;
    }

private:
    const std::uint8_t* at_;
    const std::uint8_t* end_;
};

std::string ValueName(InputReader& input)
{
    const std::uint8_t selector = input.Byte();
    if (selector == kSpelledName)
        return input.Bytes(input.Byte());
    return kNames[selector % std::size(kNames)];
}

void FillKey(HKEY key, InputReader& input)
{
    while (!input.AtEnd()) {
        const std::string name = ValueName(input);
        const DWORD type = input.Byte();
        const std::string data = input.Bytes(input.Byte());
        RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
    }
}

void WriteStoredKey(const std::uint8_t* data, std::size_t size)
{
    RegDeleteKeyA(HKEY_CURRENT_USER, kStoredKey);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kStoredKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        __builtin_trap();
    InputReader input(data, size);
    FillKey(key, input);
    RegCloseKey(key);
}

// Saves the profile and loads it back into again; false when either fails or
// a secret could not be read.
bool SaveAndLoad(const CNICProfile& profile, CNICProfile& again)
{
    const std::string saved = std::string("\\") + kSavedKey;
    RegDeleteKeyA(HKEY_CURRENT_USER, kSavedKey);
    return !profile.GetUnreadableSecret() && profile.Save(saved) && again.Load(saved);
}

// Stored values the program would not write (such as settings of a part
// that is off) may be dropped by the first save, but from then on saving
// and loading keeps the profile as it is.
void CheckSaveLoadSettles(const CNICProfile& loaded)
{
    CNICProfile once;
    CNICProfile twice;
    if (SaveAndLoad(loaded, once) && (!SaveAndLoad(once, twice) || !twice.IsEqual(once)))
        __builtin_trap();
}

void CheckUnprotect(const std::string& text)
{
    const std::optional<std::string> secret = UnprotectSecret(text);
    if (!secret)
        return;
    const std::optional<std::string> stored = ProtectSecret(*secret);
    if (!stored || UnprotectSecret(*stored) != secret)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UseFuzzMachineRoot();
    WriteStoredKey(data, size);
    CNICProfile profile;
    if (profile.Load(std::string("\\") + kStoredKey)) {
        profile.Verify();
        CheckSaveLoadSettles(profile);
    }
    CheckUnprotect(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
