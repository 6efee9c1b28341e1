// The WPA and 802.1X part of a profile: the key method, its credentials, the
// NDIS authentication mode and encryption status, and an optional unique key.
#pragma once
#include "platform/Registry.h"
#include "profiles/ListedValue.h"
#include "profiles/NdisKeyRecord.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CRegistry;

class CNICProfileWPA {
public:
    static constexpr int kKeyCount = 4;
    // Key method codes (WPAType).
    static constexpr std::int32_t kWpaTypeNone = 0;
    static constexpr std::int32_t kWpaTypeLeap = 1;
    static constexpr std::int32_t kWpaTypePeapObject = 2;
    static constexpr std::int32_t kWpaTypePeap = 3;
    static constexpr std::int32_t kWpaTypeTls = 4;
    static constexpr std::int32_t kWpaTypeTtls = 5;
    static constexpr std::int32_t kWpaTypeMd5 = 6;
    static constexpr std::int32_t kWpaTypePsk = 7;
    // NDIS_802_11_AUTHENTICATION_MODE and NDIS_802_11_ENCRYPTION_STATUS values.
    static constexpr std::int32_t kAuthWpaPsk = 4;
    static constexpr std::int32_t kAuthWpaNone = 5;
    static constexpr std::int32_t kAuthModeMax = 5;
    static constexpr std::int32_t kEncryptionTkip = 4;
    static constexpr std::int32_t kEncryptionKeyAbsent = 5;
    static constexpr std::int32_t kEncryptionAes = 6;
    static constexpr std::int32_t kEncryptionStatusMax = 7;

    CNICProfileWPA();
    virtual ~CNICProfileWPA() = default;
    CNICProfileWPA(const CNICProfileWPA&) = default;
    CNICProfileWPA& operator=(const CNICProfileWPA&) = default;
    CNICProfileWPA(CNICProfileWPA&&) = default;
    CNICProfileWPA& operator=(CNICProfileWPA&&) = default;

    virtual bool Load(const std::string& keyPath);
    // Writes nothing unless IsValid.
    virtual bool Save(const std::string& keyPath) const;

    void Reset();
    void ResetKeys();
    // The settings are complete for their key method, so Save writes them.
    bool IsValid() const;

    // Stores a key in an entry (0 to 3); the unique key is then off.
    bool SetKey(int entry, std::int32_t keyType, const std::string& text);
    // Clears the keys, stores the key in entry 0 and turns the unique key on.
    bool SetUniqueKey(std::int32_t keyType, const std::string& text);
    bool GetKeyText(int entry, std::int32_t& keyType, std::string& text) const;
    bool IsKeyDefined(int entry) const;
    bool IsAnyKeyDefined() const;
    // The NDIS_802_11_KEY image of a defined entry and its Length member.
    bool GetKeyRecord(int entry, const std::uint8_t*& record, std::uint32_t& length) const;
    bool GetUniqueKeyText(std::int32_t& keyType, std::string& text) const;
    bool IsUniqueKeyDefined() const;
    bool GetUniqueKeyRecord(const std::uint8_t*& record, std::uint32_t& length) const;

    // 8 to 63 characters, or 64 hexadecimal digits.
    bool SetPskPassphrase(const std::string& text);
    // Only for the WPA-PSK key method with a passphrase of 8 to 64 characters.
    bool GetPskPassphrase(std::string& text) const;
    bool GetPskIsHex() const { return pskIsHex_ != 0; }
    std::int32_t GetPskLength() const { return pskLength_; }

    // Leaving any method but WPA-PSK forgets the PSK passphrase, even when the
    // new code is refused.
    bool SetWpaType(std::int32_t code);
    std::int32_t GetWpaType() const { return wpaType_; }
    bool SetWpaAuthenticationMode(std::int32_t mode);
    std::int32_t GetWpaAuthenticationMode() const { return wpaAuthenticationMode_; }
    bool SetWpaEncryptionStatus(std::int32_t status);
    std::int32_t GetWpaEncryptionStatus() const { return wpaEncryptionStatus_; }

    // Every field and key (not the keys' Length members).
    bool IsEqual(const CNICProfileWPA& other) const;
    bool operator==(const CNICProfileWPA& other) const { return IsEqual(other); }

    // The same values in the adapter's key under HKEY_LOCAL_MACHINE, where the
    // adapter keeps the settings in force. Saving first removes what an
    // earlier key method left there.
    bool SaveToAdapterKey(const std::string& keyPath) const;
    bool LoadFromAdapterKey(const std::string& keyPath);
    static void RemoveAdapterKeyValues(HKEY root, const std::string& keyPath);

    // The values that hold secrets in their protected form.
    static std::vector<std::string> SecretValueNames();
    // Every value in the order Save writes them, whatever the key method; the
    // unique key as hexadecimal digits.
    void ListValues(ValueListing& listing) const;

    std::int32_t WPAVerifyCertAuth = 1;
    std::int32_t IsWPAEnabled = 0;
    std::int32_t Is8021XEnabled = 0;
    std::string UserName;
    std::string WPAPassword;
    std::string CertificateName;
    std::string CAName;
    std::string DomainName;
    std::string LoginName;
    // The unique key in entry 0 is in use.
    std::int32_t WPAUseUniqueKey = 0;

private:
    struct StoredValue;
    // The part's registry values, in the order they are written.
    static std::span<const StoredValue> StoredValues();
    bool IsWritten(const StoredValue& value) const;
    bool WriteValue(CRegistry& registry, const StoredValue& value) const;
    void ReadNumbers(CRegistry& registry, bool header);
    std::string UniqueKeyDigits() const;

    static bool IsEntry(int entry) { return entry >= 0 && entry < kKeyCount; }
    bool PskLengthUsable() const;
    bool WriteTo(HKEY root, const std::string& keyPath) const;
    bool ReadFrom(HKEY root, const std::string& keyPath);
    bool ReadCredentials(CRegistry& registry);

    std::int32_t pskIsHex_ = 0;
    std::int32_t wpaAuthenticationMode_ = 0;
    std::string pskPassphrase_;
    std::int32_t pskLength_ = 0;
    std::int32_t wpaType_ = 0;
    std::array<WpaKeyEntry, kKeyCount> wpaKeys_{};
    std::int32_t wpaEncryptionStatus_ = 0;
};
