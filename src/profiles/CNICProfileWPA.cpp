/*
 * Maps the WPA and 802.1X settings of a profile onto registry values through one table,
 * StoredValues, which gives each value its name, its member, its default, the key methods that
 * write it and when it is removed. Reset, IsEqual, WriteTo, ReadNumbers, ReadCredentials and
 * ListValues all walk that table in its order. WriteTo asks IsWritten which rows the current key
 * method needs, and WriteValue protects the secrets. ReadFrom resets first, then reads the header
 * numbers, the unique key, the key method, the texts and the remaining numbers. Four key entries
 * sit beside the table, and entry 0 doubles as the unique key.
 */
#include "profiles/CNICProfileWPA.h"

#include "platform/Overloaded.h"
#include "platform/RegistryTransaction.h"
#include "profiles/CRegistry.h"
#include "profiles/SecretProtection.h"
#include "profiles/StoredValues.h"
#include "profiles/WepKeyGenerator.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace {

constexpr std::size_t kPskMinLength = 8;
constexpr std::size_t kPskMaxTextLength = 63;
constexpr std::size_t kPskHexLength = 64;

constexpr const char* kKeyMethodValue = "WPAType";
constexpr const char* kUniqueKeyValue = "WPAUniqueKey";

// How a value is stored and read back.
enum class ValueKind {
    Number,    // taken as it stands
    Flag,      // any non-zero number reads as 1
    KeyMethod, // the essential key method code, read on its own
    Text,      // plain text; read like a secret, as older stores protected it
    Secret,    // protected text
    UniqueKey, // protected text of key entry 0, read on its own
};

// What the part must hold, beside its key method, for a value to be written.
enum class Condition { None, WpaEnabled, UniqueKeyWithoutWpa };

// Bit mask of one key method code. For example, kWpaTypePsk (7) gives 0x80 and kUserAndPassword is
// 0x6A (codes 1, 3, 5 and 6). Callers keep the code in 0 to 7 so the shift stays in range.
constexpr unsigned Method(std::int32_t code) { return 1u << code; }

// All bits set, so IsHeader can tell header rows from rows tied to particular key methods.
constexpr unsigned kEveryMethod = ~0u;
constexpr unsigned kUserAndPassword = Method(CNICProfileWPA::kWpaTypeLeap) | Method(CNICProfileWPA::kWpaTypePeap)
    | Method(CNICProfileWPA::kWpaTypeTtls) | Method(CNICProfileWPA::kWpaTypeMd5);
constexpr unsigned kServerCertificate =
    Method(CNICProfileWPA::kWpaTypePeap) | Method(CNICProfileWPA::kWpaTypeTls) | Method(CNICProfileWPA::kWpaTypeTtls);

} // namespace

// One row of the table. The member is a pointer to the field it mirrors, or monostate for the
// unique key, which lives in key entry 0 and has no field of its own.
struct CNICProfileWPA::StoredValue {
    const char* name;
    ValueKind kind;
    std::variant<std::monostate, std::int32_t CNICProfileWPA::*, std::string CNICProfileWPA::*> member;
    // What Reset gives a number; texts become empty.
    std::int32_t byDefault;
    // The key methods that write it; kEveryMethod for the values every save writes.
    unsigned methods;
    Condition condition;
    // Removed from the adapter's key before the part is saved there.
    bool removedFromAdapterKey;

    bool IsHeader() const { return methods == kEveryMethod; }
};

// Rows for kWpaTypePeapObject (mask 0x04) appear in no method set, so that method writes only the
// six header values.
std::span<const CNICProfileWPA::StoredValue> CNICProfileWPA::StoredValues()
{
    using C = CNICProfileWPA;
    // The order here is the write order and the listing order, and every loop over the table
    // follows it.
    static const StoredValue values[] = {
        {kKeyMethodValue, ValueKind::KeyMethod, &C::wpaType_, kWpaTypeNone, kEveryMethod, Condition::None, false},
        {"IsWPAEnabled", ValueKind::Flag, &C::IsWPAEnabled, 0, kEveryMethod, Condition::None, false},
        {"Is8021XEnabled", ValueKind::Flag, &C::Is8021XEnabled, 0, kEveryMethod, Condition::None, false},
        {"WPAUseUniqueKey", ValueKind::Flag, &C::WPAUseUniqueKey, 0, kEveryMethod, Condition::None, true},
        {"WPAEncryptionStatus", ValueKind::Number, &C::wpaEncryptionStatus_, kEncryptionKeyAbsent, kEveryMethod,
         Condition::None, true},
        {"WPAAuthenticationMode", ValueKind::Number, &C::wpaAuthenticationMode_, kAuthWpaNone, kEveryMethod,
         Condition::None, true},
        {"Certificate Name", ValueKind::Text, &C::CertificateName, 0, Method(kWpaTypeTls), Condition::None, true},
        {"CA Name", ValueKind::Text, &C::CAName, 0, kServerCertificate, Condition::None, true},
        {"Domain Name", ValueKind::Text, &C::DomainName, 0, kServerCertificate, Condition::None, true},
        {"Login Name", ValueKind::Text, &C::LoginName, 0, kServerCertificate, Condition::None, true},
        {"User Name", ValueKind::Text, &C::UserName, 0, kUserAndPassword, Condition::None, true},
        {"WPAPassword", ValueKind::Secret, &C::WPAPassword, 0, kUserAndPassword, Condition::None, true},
        {"WPAVerifyCertAuth", ValueKind::Flag, &C::WPAVerifyCertAuth, 1, kServerCertificate, Condition::None, true},
        {"WPAPSKPassphrase", ValueKind::Secret, &C::pskPassphrase_, 0, Method(kWpaTypePsk), Condition::WpaEnabled, true},
        {kUniqueKeyValue, ValueKind::UniqueKey, std::monostate(), 0, Method(kWpaTypePsk), Condition::UniqueKeyWithoutWpa,
         true},
    };
    return values;
}

// Includes WPAUniqueKey, even though it has no member, because its kind is UniqueKey.
std::vector<std::string> CNICProfileWPA::SecretValueNames()
{
    std::vector<std::string> names;
    for (const StoredValue& value : StoredValues())
        if (value.kind == ValueKind::Secret || value.kind == ValueKind::UniqueKey)
            names.emplace_back(value.name);
    return names;
}

CNICProfileWPA::CNICProfileWPA() { Reset(); }

// Also runs from the constructor, so the table defaults replace the in-class initialisers. The key
// method becomes None, WPAVerifyCertAuth becomes 1, and both NDIS fields become 5.
void CNICProfileWPA::Reset()
{
    ResetKeys();
    // These two fields are not in the table, so they are cleared here by hand.
    pskIsHex_ = 0;
    pskLength_ = 0;
    for (const StoredValue& value : StoredValues())
        std::visit(Overloaded{
                       [](std::monostate) {},
                       [&](std::int32_t CNICProfileWPA::*member) { this->*member = value.byDefault; },
                       [&](std::string CNICProfileWPA::*member) { (this->*member).clear(); },
                   },
                   value.member);
}

// Each entry is reset with its own index, and entry 0 is then marked as the transmit key.
void CNICProfileWPA::ResetKeys()
{
    for (int k = 0; k < kKeyCount; ++k)
        wpaKeys_[k].Reset(static_cast<std::uint32_t>(k));
    wpaKeys_[0].SetTransmitKey(true);
}

// 8 to 64 characters: the 8 to 63 text form or the 64-digit form.
bool CNICProfileWPA::PskLengthUsable() const
{
    return pskLength_ >= static_cast<std::int32_t>(kPskMinLength) && pskLength_ <= static_cast<std::int32_t>(kPskHexLength);
}

// Only kWpaTypePeapObject passes without further checks. Any code outside 0 to 7 fails.
bool CNICProfileWPA::IsValid() const
{
    std::int32_t keyType = kKeyTypeHex;
    std::string text;
    // With the unique key on, entry 0 must hold a key, or nothing is valid.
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
        // The length is checked only while WPA is on, but a passphrase is always required.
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
    // Storing any single key turns the unique key off. SetUniqueKey turns it back on afterwards.
    WPAUseUniqueKey = 0;
    return true;
}

bool CNICProfileWPA::SetUniqueKey(std::int32_t keyType, const std::string& text)
{
    // Clears the other entries first. If the key is refused, they stay cleared and WPAUseUniqueKey
    // keeps its old value.
    ResetKeys();
    if (!SetKey(0, keyType, text))
        return false;
    WPAUseUniqueKey = 1;
    return true;
}

bool CNICProfileWPA::GetKeyText(int entry, std::int32_t& keyType, std::string& text) const
{
    // Text is emptied first, so a failed call returns empty text; keyType is left as it was.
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
    // On failure, record and length keep whatever the caller passed in.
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
    // For example, 64 hex digits give hex; 63 characters give text; 64 characters with a non-hex
    // one are refused, since text stops at 63. Nothing changes on refusal.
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
    // The check uses the method in force before this call, and it runs even when the new code is
    // refused.
    if (wpaType_ != kWpaTypePsk)
        pskPassphrase_.clear();
    if (code < kWpaTypeNone || code > kWpaTypePsk)
        return false;
    wpaType_ = code;
    return true;
}

bool CNICProfileWPA::SetWpaAuthenticationMode(std::int32_t mode)
{
    // Only 0 to kAuthModeMax (5) is accepted; the field is unchanged otherwise.
    if (mode < 0 || mode > kAuthModeMax)
        return false;
    wpaAuthenticationMode_ = mode;
    return true;
}

bool CNICProfileWPA::SetWpaEncryptionStatus(std::int32_t status)
{
    // Only 0 to kEncryptionStatusMax (7) is accepted.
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
        // Key fields are compared one by one, and the keys' Length members are not among them.
        if (mine.KeyIndex() != theirs.KeyIndex() || mine.KeyLength() != theirs.KeyLength()
            || mine.KeyRsc() != theirs.KeyRsc() || mine.KeyType() != theirs.KeyType()
            || mine.Key() != theirs.Key() || mine.Bssid() != theirs.Bssid())
            return false;
    }
    // One generic lambda serves both int and string member pointers; the monostate row has no
    // field to compare.
    const auto same = [&](const StoredValue& value) {
        return std::visit(Overloaded{
                              [](std::monostate) { return true; },
                              [&](auto member) { return this->*member == other.*member; },
                          },
                          value.member);
    };
    return pskIsHex_ == other.pskIsHex_ && pskLength_ == other.pskLength_
        && std::all_of(StoredValues().begin(), StoredValues().end(), same);
}

bool CNICProfileWPA::Save(const std::string& keyPath) const
{
    // Only the user's own hive, and only settings that IsValid accepts.
    return IsValid() && WriteTo(HKEY_CURRENT_USER, keyPath);
}

bool CNICProfileWPA::Load(const std::string& keyPath) { return ReadFrom(HKEY_CURRENT_USER, keyPath); }

bool CNICProfileWPA::SaveToAdapterKey(const std::string& keyPath) const
{
    // Stale values are removed and the new ones written inside one group. Commit is reached only
    // when WriteTo succeeds. Unlike Save, this does not check IsValid.
    RegistryTransaction group;
    RemoveAdapterKeyValues(HKEY_LOCAL_MACHINE, keyPath);
    return WriteTo(HKEY_LOCAL_MACHINE, keyPath) && group.Commit();
}

bool CNICProfileWPA::LoadFromAdapterKey(const std::string& keyPath) { return ReadFrom(HKEY_LOCAL_MACHINE, keyPath); }

void CNICProfileWPA::RemoveAdapterKeyValues(HKEY root, const std::string& keyPath)
{
    CRegistry registry;
    registry.SetRoot(root);
    // Opened with create, so a missing adapter key is made rather than skipped.
    if (!registry.Open(keyPath, true))
        return;
    // WPAType, IsWPAEnabled and Is8021XEnabled are never deleted; each save overwrites them.
    for (const StoredValue& value : StoredValues())
        if (value.removedFromAdapterKey && registry.ValueExists(value.name))
            registry.DeleteValue(value.name);
}

// Values a key method does not use are not written. False when a secret
// could not be written; the values after it still are.
bool CNICProfileWPA::WriteTo(HKEY root, const std::string& keyPath) const
{
    CRegistry registry;
    registry.SetRoot(root);
    // Opening with create makes the key if it is missing.
    if (!registry.Open(keyPath, true))
        return false;
    bool written = true;
    for (const StoredValue& value : StoredValues())
        if (IsWritten(value))
            written = WriteValue(registry, value) && written;
    return written;
}

bool CNICProfileWPA::IsWritten(const StoredValue& value) const
{
    if (value.IsHeader())
        return true;
    // The range check keeps Method's shift in bounds before the mask test.
    if (wpaType_ < kWpaTypeNone || wpaType_ > kWpaTypePsk || (value.methods & Method(wpaType_)) == 0)
        return false;
    switch (value.condition) {
    case Condition::WpaEnabled: return IsWPAEnabled != 0;
    // The unique key is written only while WPA is off and the unique key is on.
    case Condition::UniqueKeyWithoutWpa: return IsWPAEnabled == 0 && WPAUseUniqueKey != 0;
    case Condition::None: break;
    }
    return true;
}

// Only a secret reports a failed write.
bool CNICProfileWPA::WriteValue(CRegistry& registry, const StoredValue& value) const
{
    if (value.kind == ValueKind::UniqueKey) {
        std::int32_t keyType = kKeyTypeHex;
        std::string text;
        // The result is ignored; if entry 0 holds no key, text stays empty and an empty protected
        // secret is written.
        GetUniqueKeyText(keyType, text);
        return WriteProtectedSecret(registry, value.name, text);
    }
    return std::visit(Overloaded{
                          [](std::monostate) { return true; },
                          [&](std::int32_t CNICProfileWPA::*member) {
                              registry.WriteNumber(value.name, this->*member);
                              return true;
                          },
                          [&](std::string CNICProfileWPA::*member) {
                              // Text rows are written as plain strings, while Secret rows go
                              // through WriteProtectedSecret.
                              if (value.kind == ValueKind::Secret)
                                  return WriteProtectedSecret(registry, value.name, this->*member);
                              registry.WriteText(value.name, this->*member);
                              return true;
                          },
                      },
                      value.member);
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
    // Reset first, so values absent from the registry keep their defaults.
    Reset();
    // Header numbers come first because WPAUseUniqueKey decides whether the unique key is read
    // next.
    ReadNumbers(registry, true);
    if (WPAUseUniqueKey) {
        if (!registry.ValueExists(kUniqueKeyValue))
            return false;
        // Character and digit lengths of valid keys never coincide.
        const std::optional<std::string> key = ReadProtectedSecret(registry, kUniqueKeyValue);
        if (!key)
            return false;
        // Tried as characters first and then as hex digits; the second result is not checked.
        if (!SetUniqueKey(kKeyTypeCharacters, *key))
            SetUniqueKey(kKeyTypeHex, *key);
    }
    if (!registry.ValueExists(kKeyMethodValue))
        return false;
    const std::int32_t code = registry.ReadNumber(kKeyMethodValue);
    // SetWpaType runs before ReadCredentials. It clears the passphrase because the method after
    // Reset is None, and reading the texts afterwards keeps the stored passphrase.
    if (!SetWpaType(code))
        return false;
    if (!IsWPAEnabled) {
        // With WPA off, 802.1X on and no method, 802.1X is turned off, and the texts and remaining
        // numbers are not read.
        if (Is8021XEnabled && code == kWpaTypeNone) {
            Is8021XEnabled = 0;
            return true;
        }
        // With WPA and 802.1X both off, any stored method is dropped to None and the load stops
        // there.
        if (!Is8021XEnabled && code != kWpaTypeNone) {
            SetWpaType(kWpaTypeNone);
            return true;
        }
    }
    if (!ReadCredentials(registry))
        return false;
    // Rebuilt from the stored text. Hex is judged by length alone, so any 64-character passphrase
    // counts as hex.
    pskLength_ = static_cast<std::int32_t>(pskPassphrase_.size());
    pskIsHex_ = pskPassphrase_.size() == kPskHexLength ? 1 : 0;
    // In this table the only non-header number is WPAVerifyCertAuth.
    ReadNumbers(registry, false);
    return true;
}

// The numbers every save writes (header) or those of the key methods, when
// present; the key method is read on its own.
void CNICProfileWPA::ReadNumbers(CRegistry& registry, bool header)
{
    for (const StoredValue& value : StoredValues()) {
        const auto* member = std::get_if<std::int32_t CNICProfileWPA::*>(&value.member);
        // The key method is skipped, so wpaType_ is set only through SetWpaType's range check in
        // ReadFrom.
        if (!member || value.IsHeader() != header || value.kind == ValueKind::KeyMethod)
            continue;
        if (value.kind == ValueKind::Flag)
            ReadFlagIfPresent(registry, value.name, this->**member);
        else
            ReadNumberIfPresent(registry, value.name, this->**member);
    }
}

// Every text that is present, whatever the key method.
bool CNICProfileWPA::ReadCredentials(CRegistry& registry)
{
    for (const StoredValue& value : StoredValues()) {
        const auto* member = std::get_if<std::string CNICProfileWPA::*>(&value.member);
        if (!member || !registry.ValueExists(value.name))
            continue;
        // Every text is read in its protected form, Text rows included. The first failure stops
        // the read and leaves earlier texts set.
        std::optional<std::string> text = ReadProtectedSecret(registry, value.name);
        if (!text)
            return false;
        this->**member = std::move(*text);
    }
    return true;
}

std::string CNICProfileWPA::UniqueKeyDigits() const
{
    // Entry 0's key bytes rendered as hex digits, or empty when the unique key is not defined.
    return IsUniqueKeyDefined() ? KeyTextFromBytes(kKeyTypeHex, wpaKeys_[0].Key()) : std::string();
}

void CNICProfileWPA::ListValues(ValueListing& listing) const
{
    for (const StoredValue& value : StoredValues()) {
        const bool secret = value.kind == ValueKind::Secret || value.kind == ValueKind::UniqueKey;
        // Numbers appear in decimal and the unique key row as digits, whatever the key method.
        const std::string text = std::visit(Overloaded{
                                                [&](std::monostate) { return UniqueKeyDigits(); },
                                                [&](std::int32_t CNICProfileWPA::*member) { return std::to_string(this->*member); },
                                                [&](std::string CNICProfileWPA::*member) { return this->*member; },
                                            },
                                            value.member);
        listing.push_back({value.name, text, secret});
    }
}
