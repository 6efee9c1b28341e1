#include "profiles/CNICProfileWPA.h"

#include "platform/RegistryTransaction.h"
#include "profiles/CRegistry.h"
#include "profiles/SecretProtection.h"
#include "profiles/StoredValues.h"
#include "profiles/WepKeyGenerator.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t kPskMinLength = 8;
constexpr std::size_t kPskMaxTextLength = 63;
constexpr std::size_t kPskHexLength = 64;

// The values the adapter's key may hold from an earlier key method.
const char* const kAdapterKeyValues[] = {
    "WPAEncryptionStatus", "WPAAuthenticationMode", "WPAUseUniqueKey", "WPAUniqueKey",
    "Certificate Name", "CA Name", "Domain Name", "Login Name", "User Name", "WPAPassword",
    "WPAPSKPassphrase", "WPAVerifyCertAuth",
};

} // namespace

CNICProfileWPA::CNICProfileWPA() { Reset(); }

void CNICProfileWPA::Reset()
{
    ResetKeys();
    pskIsHex_ = 0;
    IsWPAEnabled = 0;
    Is8021XEnabled = 0;
    wpaEncryptionStatus_ = kEncryptionKeyAbsent;
    pskLength_ = 0;
    wpaType_ = kWpaTypeNone;
    for (std::string* text : {&UserName, &WPAPassword, &CertificateName, &CAName, &DomainName, &LoginName, &pskPassphrase_})
        text->clear();
    WPAUseUniqueKey = 0;
    wpaAuthenticationMode_ = kAuthWpaNone;
    WPAVerifyCertAuth = 1;
}

void CNICProfileWPA::ResetKeys()
{
    for (int k = 0; k < kKeyCount; ++k)
        wpaKeys_[k].Reset(static_cast<std::uint32_t>(k));
    wpaKeys_[0].SetTransmitKey(true);
}

bool CNICProfileWPA::PskLengthUsable() const
{
    return pskLength_ >= static_cast<std::int32_t>(kPskMinLength) && pskLength_ <= static_cast<std::int32_t>(kPskHexLength);
}

bool CNICProfileWPA::IsValid() const
{
    std::int32_t keyType = kKeyTypeHex;
    std::string text;
    if (WPAUseUniqueKey && !GetUniqueKeyText(keyType, text))
        return false;
    switch (wpaType_) {
    case kWpaTypeNone:
        return !IsWPAEnabled;
    case kWpaTypePeapObject:
        return true;
    case kWpaTypeTls:
        return Is8021XEnabled && !LoginName.empty();
    case kWpaTypePsk:
        if (IsWPAEnabled && !PskLengthUsable())
            return false;
        return !pskPassphrase_.empty();
    case kWpaTypeLeap:
    case kWpaTypePeap:
    case kWpaTypeTtls:
    case kWpaTypeMd5:
        return Is8021XEnabled && !UserName.empty() && !WPAPassword.empty();
    default:
        return false;
    }
}

bool CNICProfileWPA::SetKey(int entry, std::int32_t keyType, const std::string& text)
{
    if (!IsEntry(entry) || !wpaKeys_[entry].SetKeyText(keyType, text))
        return false;
    WPAUseUniqueKey = 0;
    return true;
}

bool CNICProfileWPA::SetUniqueKey(std::int32_t keyType, const std::string& text)
{
    ResetKeys();
    if (!SetKey(0, keyType, text))
        return false;
    WPAUseUniqueKey = 1;
    return true;
}

bool CNICProfileWPA::GetKeyText(int entry, std::int32_t& keyType, std::string& text) const
{
    text.clear();
    if (!IsKeyDefined(entry))
        return false;
    text = wpaKeys_[entry].KeyText();
    keyType = wpaKeys_[entry].KeyType();
    return true;
}

bool CNICProfileWPA::IsKeyDefined(int entry) const { return IsEntry(entry) && wpaKeys_[entry].IsDefined(); }

bool CNICProfileWPA::IsAnyKeyDefined() const
{
    return std::any_of(wpaKeys_.begin(), wpaKeys_.end(), [](const WpaKeyEntry& entry) { return entry.IsDefined(); });
}

bool CNICProfileWPA::GetKeyRecord(int entry, const std::uint8_t*& record, std::uint32_t& length) const
{
    if (!IsKeyDefined(entry))
        return false;
    record = wpaKeys_[entry].Bytes().data();
    length = wpaKeys_[entry].Length();
    return true;
}

bool CNICProfileWPA::GetUniqueKeyText(std::int32_t& keyType, std::string& text) const
{
    if (!WPAUseUniqueKey) {
        text.clear();
        return false;
    }
    return GetKeyText(0, keyType, text);
}

bool CNICProfileWPA::IsUniqueKeyDefined() const { return WPAUseUniqueKey && wpaKeys_[0].IsDefined(); }

bool CNICProfileWPA::GetUniqueKeyRecord(const std::uint8_t*& record, std::uint32_t& length) const
{
    return IsUniqueKeyDefined() && GetKeyRecord(0, record, length);
}

bool CNICProfileWPA::SetPskPassphrase(const std::string& text)
{
    const bool isHex = text.size() == kPskHexLength && IsHexText(text);
    const bool isText = text.size() >= kPskMinLength && text.size() <= kPskMaxTextLength;
    if (!isHex && !isText)
        return false;
    pskIsHex_ = isHex ? 1 : 0;
    pskLength_ = static_cast<std::int32_t>(text.size());
    pskPassphrase_ = text;
    return true;
}

bool CNICProfileWPA::GetPskPassphrase(std::string& text) const
{
    if (!PskLengthUsable() || wpaType_ != kWpaTypePsk) {
        text.clear();
        return false;
    }
    text = pskPassphrase_;
    return true;
}

bool CNICProfileWPA::SetWpaType(std::int32_t code)
{
    if (wpaType_ != kWpaTypePsk)
        pskPassphrase_.clear();
    if (code < kWpaTypeNone || code > kWpaTypePsk)
        return false;
    wpaType_ = code;
    return true;
}

bool CNICProfileWPA::SetWpaAuthenticationMode(std::int32_t mode)
{
    if (mode < 0 || mode > kAuthModeMax)
        return false;
    wpaAuthenticationMode_ = mode;
    return true;
}

bool CNICProfileWPA::SetWpaEncryptionStatus(std::int32_t status)
{
    if (status < 0 || status > kEncryptionStatusMax)
        return false;
    wpaEncryptionStatus_ = status;
    return true;
}

bool CNICProfileWPA::IsEqual(const CNICProfileWPA& other) const
{
    for (int k = 0; k < kKeyCount; ++k) {
        const WpaKeyEntry& mine = wpaKeys_[k];
        const WpaKeyEntry& theirs = other.wpaKeys_[k];
        if (mine.KeyIndex() != theirs.KeyIndex() || mine.KeyLength() != theirs.KeyLength()
            || mine.KeyRsc() != theirs.KeyRsc() || mine.KeyType() != theirs.KeyType()
            || mine.Key() != theirs.Key() || mine.Bssid() != theirs.Bssid())
            return false;
    }
    return WPAUseUniqueKey == other.WPAUseUniqueKey && pskIsHex_ == other.pskIsHex_
        && IsWPAEnabled == other.IsWPAEnabled && Is8021XEnabled == other.Is8021XEnabled
        && wpaEncryptionStatus_ == other.wpaEncryptionStatus_ && pskLength_ == other.pskLength_
        && wpaType_ == other.wpaType_ && CAName == other.CAName && CertificateName == other.CertificateName
        && DomainName == other.DomainName && LoginName == other.LoginName && pskPassphrase_ == other.pskPassphrase_
        && UserName == other.UserName && WPAPassword == other.WPAPassword
        && wpaAuthenticationMode_ == other.wpaAuthenticationMode_ && WPAVerifyCertAuth == other.WPAVerifyCertAuth;
}

bool CNICProfileWPA::Save(const std::string& keyPath) const
{
    return IsValid() && WriteTo(HKEY_CURRENT_USER, keyPath);
}

bool CNICProfileWPA::Load(const std::string& keyPath) { return ReadFrom(HKEY_CURRENT_USER, keyPath); }

bool CNICProfileWPA::SaveToAdapterKey(const std::string& keyPath) const
{
    RegistryTransaction group;
    RemoveAdapterKeyValues(HKEY_LOCAL_MACHINE, keyPath);
    return WriteTo(HKEY_LOCAL_MACHINE, keyPath) && group.Commit();
}

bool CNICProfileWPA::LoadFromAdapterKey(const std::string& keyPath) { return ReadFrom(HKEY_LOCAL_MACHINE, keyPath); }

void CNICProfileWPA::RemoveAdapterKeyValues(HKEY root, const std::string& keyPath)
{
    CRegistry registry;
    registry.SetRoot(root);
    if (!registry.Open(keyPath, true))
        return;
    for (const char* name : kAdapterKeyValues)
        if (registry.ValueExists(name))
            registry.DeleteValue(name);
}

bool CNICProfileWPA::WriteTo(HKEY root, const std::string& keyPath) const
{
    CRegistry registry;
    registry.SetRoot(root);
    if (!registry.Open(keyPath, true))
        return false;
    registry.WriteNumber("WPAType", wpaType_);
    registry.WriteNumber("IsWPAEnabled", IsWPAEnabled);
    registry.WriteNumber("Is8021XEnabled", Is8021XEnabled);
    registry.WriteNumber("WPAUseUniqueKey", WPAUseUniqueKey);
    registry.WriteNumber("WPAEncryptionStatus", wpaEncryptionStatus_);
    registry.WriteNumber("WPAAuthenticationMode", wpaAuthenticationMode_);
    return WriteCredentials(registry);
}

// What the key method needs; passwords, the PSK passphrase and the unique key
// in their protected form. False when a secret could not be written.
bool CNICProfileWPA::WriteCredentials(CRegistry& registry) const
{
    const auto writeUserAndPassword = [&] {
        registry.WriteText("User Name", UserName);
        return WriteProtectedSecret(registry, "WPAPassword", WPAPassword);
    };
    const auto writeDirectory = [&] {
        registry.WriteText("CA Name", CAName);
        registry.WriteText("Domain Name", DomainName);
        registry.WriteText("Login Name", LoginName);
    };
    switch (wpaType_) {
    case kWpaTypeLeap:
    case kWpaTypeMd5:
        return writeUserAndPassword();
    case kWpaTypePeap:
    case kWpaTypeTtls:
    {
        writeDirectory();
        const bool written = writeUserAndPassword();
        registry.WriteNumber("WPAVerifyCertAuth", WPAVerifyCertAuth);
        return written;
    }
    case kWpaTypeTls:
        registry.WriteText("Certificate Name", CertificateName);
        writeDirectory();
        registry.WriteNumber("WPAVerifyCertAuth", WPAVerifyCertAuth);
        return true;
    case kWpaTypePsk:
        if (IsWPAEnabled)
            return WriteProtectedSecret(registry, "WPAPSKPassphrase", pskPassphrase_);
        if (WPAUseUniqueKey) {
            std::int32_t keyType = kKeyTypeHex;
            std::string text;
            GetUniqueKeyText(keyType, text);
            return WriteProtectedSecret(registry, "WPAUniqueKey", text);
        }
        return true;
    default:
        return true;
    }
}

// Stops at the first missing essential value ("WPAUniqueKey" while the unique
// key is on, "WPAType") and keeps what was read until then. A key method that
// contradicts the flags is dropped.
bool CNICProfileWPA::ReadFrom(HKEY root, const std::string& keyPath)
{
    CRegistry registry;
    registry.SetRoot(root);
    if (!registry.OpenForRead(keyPath))
        return false;
    Reset();
    ReadFlagIfPresent(registry, "Is8021XEnabled", Is8021XEnabled);
    ReadFlagIfPresent(registry, "IsWPAEnabled", IsWPAEnabled);
    ReadNumberIfPresent(registry, "WPAEncryptionStatus", wpaEncryptionStatus_);
    ReadNumberIfPresent(registry, "WPAAuthenticationMode", wpaAuthenticationMode_);
    ReadFlagIfPresent(registry, "WPAUseUniqueKey", WPAUseUniqueKey);
    if (WPAUseUniqueKey) {
        if (!registry.ValueExists("WPAUniqueKey"))
            return false;
        // Character and digit lengths of valid keys never coincide.
        const std::optional<std::string> key = ReadProtectedSecret(registry, "WPAUniqueKey");
        if (!key)
            return false;
        if (!SetUniqueKey(kKeyTypeCharacters, *key))
            SetUniqueKey(kKeyTypeHex, *key);
    }
    if (!registry.ValueExists("WPAType"))
        return false;
    const std::int32_t code = registry.ReadNumber("WPAType");
    if (!SetWpaType(code))
        return false;
    if (!IsWPAEnabled) {
        if (Is8021XEnabled && code == kWpaTypeNone) {
            Is8021XEnabled = 0;
            return true;
        }
        if (!Is8021XEnabled && code != kWpaTypeNone) {
            SetWpaType(kWpaTypeNone);
            return true;
        }
    }
    if (!ReadCredentials(registry))
        return false;
    pskLength_ = static_cast<std::int32_t>(pskPassphrase_.size());
    pskIsHex_ = pskPassphrase_.size() == kPskHexLength ? 1 : 0;
    ReadFlagIfPresent(registry, "WPAVerifyCertAuth", WPAVerifyCertAuth);
    return true;
}

bool CNICProfileWPA::ReadCredentials(CRegistry& registry)
{
    const std::pair<const char*, std::string CNICProfileWPA::*> texts[] = {
        {"Certificate Name", &CNICProfileWPA::CertificateName},
        {"CA Name", &CNICProfileWPA::CAName},
        {"Domain Name", &CNICProfileWPA::DomainName},
        {"Login Name", &CNICProfileWPA::LoginName},
        {"User Name", &CNICProfileWPA::UserName},
        {"WPAPassword", &CNICProfileWPA::WPAPassword},
        {"WPAPSKPassphrase", &CNICProfileWPA::pskPassphrase_},
    };
    for (const auto& [name, member] : texts) {
        if (!registry.ValueExists(name))
            continue;
        std::optional<std::string> text = ReadProtectedSecret(registry, name);
        if (!text)
            return false;
        this->*member = std::move(*text);
    }
    return true;
}
