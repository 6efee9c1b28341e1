// The WEP part of a profile: authentication mode, five WEP key entries and
// the passphrase they may have been generated from.
#pragma once
#include "profiles/ListedValue.h"
#include "profiles/NdisKeyRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CNICProfilePrivacy {
public:
    // Entries 0 to 3 are WEP keys 1 to 4; entry 4 is the unique key.
    static constexpr int kKeyCount = 5;
    // NDIS_802_11_AUTHENTICATION_MODE values a WEP profile uses.
    static constexpr std::int32_t kAuthOpen = 0;
    static constexpr std::int32_t kAuthSharedKey = 1;
    static constexpr std::int32_t kAuthAutoSwitch = 2;
    // Registry values of the part; keys are "Key%d" and "Key%dType" by entry.
    static constexpr const char* kDefaultKeyIdValue = "DefaultKeyID";
    static constexpr const char* kAuthenticationModeValue = "AuthenticationMode";
    static constexpr const char* kPassphraseValue = "PassPhrass";
    static constexpr const char* kPassphraseKeySizeValue = "PassPhrassKeyBitSize";
    static std::string KeyValueName(int index);
    static std::string KeyTypeValueName(int index);
    // The values that hold secrets: the passphrase and the keys.
    static std::vector<std::string> SecretValueNames();

    CNICProfilePrivacy();
    virtual ~CNICProfilePrivacy() = default;
    CNICProfilePrivacy(const CNICProfilePrivacy&) = default;
    CNICProfilePrivacy& operator=(const CNICProfilePrivacy&) = default;
    CNICProfilePrivacy(CNICProfilePrivacy&&) = default;
    CNICProfilePrivacy& operator=(CNICProfilePrivacy&&) = default;

    // The passphrase made the keys, or any entry holds a key.
    virtual bool IsAnyKeyDefined() const;
    virtual bool IsKeyDefined(int index) const;
    // The NDIS_802_11_WEP image of a defined entry and its Length member.
    virtual bool GetKeyRecord(int index, const std::uint8_t*& record, std::uint32_t& length) const;
    virtual CNICProfilePrivacy& GetPrivacy();
    // The first entry marked as transmit key, or -1.
    virtual int GetDefaultKeyIndex() const;
    // Marks a defined entry as the only transmit key.
    virtual bool SetDefaultKeyIndex(int index);
    // A defined key as entered: upper-case digits for kKeyTypeHex, else its characters.
    virtual bool GetKeyText(int index, std::int32_t& keyType, std::string& text) const;
    // Stores a key typed by the user; the keys then no longer come from the passphrase.
    virtual bool SetKeyText(int index, std::int32_t keyType, const std::string& text);
    // The passphrase and its key size when it made the keys; otherwise empty and 0.
    virtual int GetPassphrase(std::string& text) const;
    // Keeps the passphrase and makes the five keys from it.
    virtual bool SetPassphrase(const std::string& text, int keyBits);
    virtual bool Save(const std::string& keyPath) const;

    bool Load(const std::string& keyPath);
    void Reset();
    bool SetAuthenticationMode(std::int32_t mode);
    std::int32_t GetAuthenticationMode() const { return authenticationMode_; }
    // Open when no key is defined.
    std::int32_t GetEffectiveAuthenticationMode() const;
    // Authentication mode and the keys with their transmit marks; not the
    // passphrase nor how the keys were entered.
    bool IsEqual(const CNICProfilePrivacy& other) const;
    // Mode, default key, passphrase and key size, then each defined key (its
    // bytes as hexadecimal digits) and its key type.
    void ListValues(ValueListing& listing) const;

private:
    static bool IsEntry(int index) { return index >= 0 && index < kKeyCount; }
    bool PassphraseMadeTheKeys() const { return IsValidKeyBits(passphraseKeySize_); }

    std::int32_t authenticationMode_ = 0;
    std::int32_t passphraseKeySize_ = 0;
    std::string passphrase_;
    std::array<WepKeyEntry, kKeyCount> wepKeys_{};
};
