/*
 * Reads the driver's parameters fresh from the adapter key, opened for read under
 * HKEY_LOCAL_MACHINE on each call, and fills StationSettings from them. Number accepts a value
 * stored either as REG_DWORD or as decimal text. WEP keys are stored as hexadecimal digits; they
 * are turned into bytes and deciphered with a WepKeyCipher built from the same key's "CardCfgId".
 */
#include "sim/DriverParameters.h"

#include "platform/RegistryKey.h"
#include "sim/Mx10Layouts.h"
#include "sim/WepKeyCipher.h"

#include <charconv>

namespace sim {

namespace {

// Indexed by slot; Read walks settings.wepKeys by slot, so it may hold at most four entries.
constexpr const char* kKeyValues[] = {"key0", "key1", "key2", "key3"};
constexpr const char* kKeyLengthValues[] = {"keyLength0", "keyLength1", "keyLength2", "keyLength3"};
// "EncryptionAlg" of any WPA profile: the cipher is the one the network offers.
constexpr std::uint32_t kEncryptionAlgWpa = 3;

// A number stored either way; 0 when absent or not a number.
std::uint32_t Number(const RegistryKey& key, const std::string& name)
{
    if (key.TypeOf(name) == REG_DWORD)
        return key.Number(name);
    const std::string text = key.Text(name);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Any text that is not wholly a number gives 0, so "12abc" and an empty value both read as 0.
    return text.empty() || error != std::errc() || end != text.data() + text.size() ? 0 : static_cast<std::uint32_t>(value);
}

std::optional<std::string> WepKey(const RegistryKey& key, std::size_t slot, const WepKeyCipher& cipher)
{
    const std::uint32_t length = Number(key, kKeyLengthValues[slot]);
    const auto enciphered = WepKeyCipher::BytesOfHex(key.Text(kKeyValues[slot]));
    // A slot yields a key only with a nonzero stored length and well-formed hex digits; anything
    // else leaves that slot empty.
    if (length == 0 || !enciphered)
        return std::nullopt;
    return cipher.Decipher(*enciphered, length);
}

RegistryKey OpenAdapterKey(const std::string& adapterKey)
{
    return RegistryKey::OpenForRead(HKEY_LOCAL_MACHINE, adapterKey);
}

} // namespace

std::string DriverParameters::CardConfigurationId() const
{
    return OpenAdapterKey(adapterKey_).Text("CardCfgId");
}

std::optional<StationSettings> DriverParameters::Read() const
{
    const RegistryKey key = OpenAdapterKey(adapterKey_);
    StationSettings settings;
    settings.ssid = key.Text("ssid");
    // No network name means nothing to join, so the whole read yields none rather than partial
    // settings.
    if (settings.ssid.empty())
        return std::nullopt;
    settings.adHoc = Number(key, "bssType") == kNetworkTypeAdHoc;
    settings.netBand = Number(key, "NetBand");
    settings.adHocBand = Number(key, "AdHocBand");
    settings.adHocMegahertz = Number(key, "AdHocChannel");
    settings.encryption = Number(key, "privacyInvoked") != 0;
    settings.wpa = Number(key, "wpaEnabled") != 0;
    settings.authentication = Number(key, "authType");
    settings.cipher = Number(key, "EncryptionAlg");
    // Takes any WPA cipher only for a WPA profile whose "EncryptionAlg" is 3.
    settings.anyWpaCipher = settings.wpa && settings.cipher == kEncryptionAlgWpa;
    // One cipher, keyed by the card configuration id, deciphers all four slots.
    const WepKeyCipher cipher(key.Text("CardCfgId"));
    for (std::size_t slot = 0; slot < settings.wepKeys.size(); ++slot)
        settings.wepKeys[slot] = WepKey(key, slot, cipher);
    settings.defaultKey = Number(key, "defaultKey");
    return settings;
}

} // namespace sim
