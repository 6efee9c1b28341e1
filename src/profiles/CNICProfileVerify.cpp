// CNICProfile::Verify: the limits a profile's fields must keep before it is
// stored or applied, for every place a profile is made from what a person typed.
#include "profiles/CNICProfile.h"

#include "profiles/IPAddress.h"
#include "profiles/PrintableText.h"
#include "profiles/WepKeyGenerator.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Field = ProfileFault::Field;
using Finding = std::optional<ProfileFault>;

// Names and WEP passphrases are limited by the count CharacterCount gives, but the SSID by its
// size in bytes.
constexpr std::size_t kMaxNameCharacters = 64;
constexpr std::size_t kMaxSsidBytes = 32;
constexpr std::size_t kMaxWepPassphraseCharacters = 64;
// Each list (addresses, gateways, DNS servers) gets this limit on its own, through TooMany.
constexpr std::size_t kMaxListedAddresses = 8;

// The Settings page's messages for the faults it also finds.
constexpr const char* kNoProfileName = "Please enter at least 1 character in profilename field!";
constexpr const char* kNoAdHocSsid = "Invalid SSID length.\nPlease type at least 1character in Ad Hoc Mode.";
constexpr const char* kAnyNetworkAsAdHocSsid =
    "Invalid SSID!\nYou can not name SSID to \"Any (First available network)\"!";
// PskPassphraseRefusal chooses between these two by length alone: a refused text of exactly 64
// characters gets kPskNotHex, and any other refused text gets kPskLength.
constexpr const char* kPskLength = "Invalid Passphrase! The WPA-PSK Passphrase must be between 8 and 64 characters.";
constexpr const char* kPskNotHex = "Please input WPA-PSK key in HEX format when its length is 64!";
// The network name the Settings page shows for the first available network.
constexpr const char* kAnyNetworkText = "Any (First available network)";

// Bits of NetworkTypesDesired and StartAdhocNetworkType. kAllModes works out to 0x5E, so a value
// with 0x01, 0x20 or any higher bit set is not a set of wireless modes.
constexpr std::int32_t kMode11b = 0x02;
constexpr std::int32_t kMode11g = 0x04;
constexpr std::int32_t kMode11a = 0x08;
constexpr std::int32_t kModeTurboA = 0x10;
constexpr std::int32_t kModeTurboG = 0x40;
constexpr std::int32_t kAllModes = kMode11b | kMode11g | kMode11a | kModeTurboA | kModeTurboG;

// Both ranges are inclusive spans, and every channel number between the ends counts.
constexpr int kFirst24GHzChannel = 1;
constexpr int kLast24GHzChannel = 14;
constexpr int kFirst5GHzChannel = 34;
constexpr int kLast5GHzChannel = 165;

constexpr std::uint32_t kMulticastFirst = 0xE0000000;
constexpr std::uint32_t kReservedFirst = 0xF0000000;
constexpr int kLongestPrefixWithSubnet = 30;

// Index -1 means the fault concerns no single list entry. The list checks pass the entry's
// position instead.
ProfileFault Fault(Field field, std::string reason, int index = -1) { return {field, index, std::move(reason)}; }

Finding NotText(Field field, const std::string& what, const std::string& text, int index = -1)
{
    if (IsPrintableText(text))
        return std::nullopt;
    return Fault(field, what + " must be text without control characters", index);
}

// Emptiness is tested first so that an empty name gets the Settings page's message, not the text
// or length message.
Finding VerifyProfileName(const CNICProfile& profile)
{
    const std::string& name = profile.ProfileName;
    if (name.empty())
        return Fault(Field::ProfileName, kNoProfileName);
    if (Finding fault = NotText(Field::ProfileName, "a profile name", name))
        return fault;
    if (CharacterCount(name).value_or(0) > kMaxNameCharacters)
        return Fault(Field::ProfileName, "a profile name has at most 64 characters");
    return std::nullopt;
}

// The length test comes first and holds in every network mode. Only ad hoc needs a name, and that
// name may not be the text the page shows for the first available network, so an infrastructure
// profile may leave the SSID empty.
Finding VerifySsid(const CNICProfile& profile)
{
    if (profile.SSID.size() > kMaxSsidBytes)
        return Fault(Field::Ssid, "a network name has at most 32 bytes");
    if (profile.NetworkMode == CNICProfile::kAdHoc && profile.SSID.empty())
        return Fault(Field::Ssid, kNoAdHocSsid);
    if (profile.NetworkMode == CNICProfile::kAdHoc && profile.SSID == kAnyNetworkText)
        return Fault(Field::Ssid, kAnyNetworkAsAdHocSsid);
    return NotText(Field::Ssid, "a network name", profile.SSID);
}

// The value is printed as unsigned, so -1 gives "0xFFFFFFFF". That is 10 characters plus the
// terminator, which fits in 16.
std::string Hex(std::int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

Finding VerifyWirelessModes(const CNICProfile& profile)
{
    // Zero passes, because 0 stands for every mode. For example, 0x06 (11b and 11g) passes and
    // 0x01 is refused.
    if ((profile.NetworkTypesDesired & ~kAllModes) == 0)
        return std::nullopt;
    return Fault(Field::NetworkTypesDesired, Hex(profile.NetworkTypesDesired) + " is not a set of wireless modes");
}

// Modes 0 stands for every mode.
bool Allows(std::int32_t allowedModes, std::int32_t mode) { return allowedModes == 0 || (allowedModes & mode) != 0; }

bool Is24GHzChannel(int channel) { return channel >= kFirst24GHzChannel && channel <= kLast24GHzChannel; }
bool Is5GHzChannel(int channel) { return channel >= kFirst5GHzChannel && channel <= kLast5GHzChannel; }

// Why a channel has no ad-hoc band: it names no frequency, none that the
// allowed modes reach, or no band was chosen.
std::string WhyNoBand(int channel, std::int32_t allowedModes)
{
    // Called only when a channel is set but no band is. For example, channel 36 with modes 0x06
    // lies in no allowed band, while channel 6 with modes 0 needs an ad-hoc band.
    if (!Is24GHzChannel(channel) && !Is5GHzChannel(channel))
        return " is not a 2.4 GHz (1-14) or 5 GHz (34-165) channel";
    if (AdHocModeForChannel(channel, allowedModes) == 0)
        return " lies in no band among the wireless modes allowed";
    return " needs an ad-hoc band";
}

// The band must be one wireless mode among those allowed; a channel needs a
// band whose frequencies it names (the turbo modes choose their own).
Finding VerifyAdHocCell(const CNICProfile& profile)
{
    if (profile.NetworkMode != CNICProfile::kAdHoc)
        return std::nullopt;
    const std::int32_t band = profile.StartAdhocNetworkType;
    const int channel = profile.DSChannel;
    // A single bit is the only case where band & (band - 1) is zero. For example, 0x06 & 0x05 =
    // 0x04, so 11b|g is refused. 0x20 is one bit but lies outside kAllModes, so it is refused too.
    const bool singleMode = band != 0 && (band & (band - 1)) == 0 && (band & ~kAllModes) == 0;
    if (band != 0 && !singleMode)
        return Fault(Field::AdHocBand, Hex(band) + " is not one wireless mode");
    if (band != 0 && !Allows(profile.NetworkTypesDesired, band))
        return Fault(Field::AdHocBand, "the ad-hoc band is not among the wireless modes allowed");
    // Channel 0 means none was chosen, so only the band is checked. From here on a channel is set.
    if (channel == 0)
        return std::nullopt;
    const std::string named = "channel " + std::to_string(channel);
    if (band == 0)
        return Fault(Field::AdHocChannel, named + WhyNoBand(channel, profile.NetworkTypesDesired));
    if ((band == kMode11b || band == kMode11g) && !Is24GHzChannel(channel))
        return Fault(Field::AdHocChannel, named + " is not a 2.4 GHz channel (1-14)");
    if (band == kMode11a && !Is5GHzChannel(channel))
        return Fault(Field::AdHocChannel, named + " is not a 5 GHz channel (34-165)");
    // Any nonzero channel is refused with a turbo band.
    if (band == kModeTurboA || band == kModeTurboG)
        return Fault(Field::AdHocChannel, "a turbo band chooses its own channel");
    return std::nullopt;
}

Finding VerifyWep(const CNICProfile& profile)
{
    std::string passphrase;
    // A nonzero result means the passphrase made the keys, so only the passphrase is checked and
    // the generated keys are not. Otherwise every entry, the unique key (entry 4) included, that
    // was typed as characters must be text. Hexadecimal entries are skipped.
    if (profile.GetPassphrase(passphrase) != 0) {
        if (Finding fault = NotText(Field::WepPassphrase, "a passphrase", passphrase))
            return fault;
        if (CharacterCount(passphrase).value_or(0) > kMaxWepPassphraseCharacters)
            return Fault(Field::WepPassphrase, "a passphrase has at most 64 characters");
        return std::nullopt;
    }
    for (int k = 0; k < CNICProfilePrivacy::kKeyCount; ++k) {
        std::int32_t keyType = kKeyTypeHex;
        std::string text;
        if (profile.GetKeyText(k, keyType, text) && keyType != kKeyTypeHex)
            if (Finding fault = NotText(Field::WepKey, "a key", text, k))
                return fault;
    }
    return std::nullopt;
}

// Space (0x20) counts as printable.
bool IsPrintableAscii(char c) { return c >= 0x20 && c <= 0x7E; }

constexpr std::size_t kPskMinCharacters = 8;
constexpr std::size_t kPskMaxCharacters = 63;
constexpr std::size_t kPskHexDigits = 64;

// Exactly 64 characters must be hexadecimal. Any other length from 8 to 63 passes here, and
// printability is checked afterwards by the caller. For example, 7 or 65 characters are refused.
bool IsPskPassphrase(const std::string& text)
{
    if (text.size() == kPskHexDigits)
        return IsHexText(text);
    return text.size() >= kPskMinCharacters && text.size() <= kPskMaxCharacters;
}

// A WPA-PSK passphrase is 8 to 63 printable ASCII characters or 64
// hexadecimal digits; the 802.1X credentials and a unique key typed as
// characters are text.
Finding VerifyWpa(const CNICProfile& profile)
{
    // Only an enabled PSK profile has its passphrase checked. A passphrase that cannot be read is
    // refused, and the message is chosen by the length of whatever text was read.
    if (profile.IsWPAEnabled && profile.GetWpaType() == CNICProfileWPA::kWpaTypePsk) {
        std::string passphrase;
        if (!profile.GetPskPassphrase(passphrase) || !IsPskPassphrase(passphrase))
            return Fault(Field::PskPassphrase, PskPassphraseRefusal(passphrase));
        if (!std::all_of(passphrase.begin(), passphrase.end(), IsPrintableAscii))
            return Fault(Field::PskPassphrase, "a passphrase must be printable ASCII characters");
    }
    // The 802.1X credentials and the unique key are checked even when WPA is off, so text left in
    // these fields must still be text.
    if (Finding fault = NotText(Field::UserName, "a user name", profile.UserName))
        return fault;
    if (Finding fault = NotText(Field::WpaPassword, "a password", profile.WPAPassword))
        return fault;
    std::int32_t keyType = kKeyTypeHex;
    std::string uniqueKey;
    if (profile.GetUniqueKeyText(keyType, uniqueKey) && keyType != kKeyTypeHex)
        return NotText(Field::UniqueKey, "a key", uniqueKey);
    return std::nullopt;
}

// Contiguous ones followed by zeros, at least one of them a one.
bool IsContiguousMask(std::uint32_t mask)
{
    const std::uint32_t hostBits = ~mask;
    return mask != 0 && (hostBits & (hostBits + 1)) == 0;
}

// Why an address cannot be a unicast address of a host, or nothing.
std::optional<std::string> NotUnicast(std::uint32_t address, bool loopbackAllowed)
{
    const std::string text = FormatDottedAddress(address);
    const std::uint32_t firstOctet = address >> 24;
    // The first octet 0 and 127 are tested here; the multicast and reserved ranges are compared on
    // the whole address.
    if (firstOctet == 0)
        return text + " is not a host address";
    if (firstOctet == 127 && !loopbackAllowed)
        return text + " is a loopback address";
    if (address >= kMulticastFirst && address < kReservedFirst)
        return text + " is a multicast address";
    if (address >= kReservedFirst)
        return text + " is a reserved or broadcast address";
    return std::nullopt;
}

std::optional<std::string> NotHostInSubnet(const VexaIPAndMask& entry)
{
    if (const std::optional<std::string> reason = NotUnicast(entry.address, false))
        return reason;
    if (entry.netmask == 0)
        return FormatDottedAddress(entry.address) + " needs a netmask";
    if (!IsContiguousMask(entry.netmask))
        return FormatDottedAddress(entry.netmask) + " is not a contiguous netmask";
    if (std::popcount(entry.netmask) > kLongestPrefixWithSubnet)
        return std::nullopt;
    const std::uint32_t host = entry.address & ~entry.netmask;
    if (host == 0)
        return FormatDottedAddress(entry.address) + " is the network address of its subnet";
    if (host == ~entry.netmask)
        return FormatDottedAddress(entry.address) + " is the broadcast address of its subnet";
    return std::nullopt;
}

Finding TooMany(Field field, std::size_t count, const char* what)
{
    // Eight entries pass and nine are refused. The "8" in the message matches kMaxListedAddresses.
    if (count <= kMaxListedAddresses)
        return std::nullopt;
    return Fault(field, std::string("at most 8 ") + what + " can be given");
}

Finding VerifyAddressList(Field field, const std::vector<std::uint32_t>& list, const char* what, bool loopbackAllowed)
{
    if (Finding fault = TooMany(field, list.size(), what))
        return fault;
    // Only the first bad entry is reported, with its position as the index.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (const std::optional<std::string> reason = NotUnicast(list[i], loopbackAllowed))
            return Fault(field, *reason, static_cast<int>(i));
    return std::nullopt;
}

Finding VerifyIp(const CNICProfile& profile)
{
    // With DHCP, or with the IP settings not enabled, the static lists are not checked at all.
    // Otherwise at least one address is required, but gateways and DNS servers may be empty.
    if (!profile.Enabled || profile.DHCP)
        return std::nullopt;
    if (profile.Addresses.empty())
        return Fault(Field::Addresses, "settings without DHCP need an address");
    if (Finding fault = TooMany(Field::Addresses, profile.Addresses.size(), "addresses"))
        return fault;
    for (std::size_t i = 0; i < profile.Addresses.size(); ++i)
        if (const std::optional<std::string> reason = NotHostInSubnet(profile.Addresses[i]))
            return Fault(Field::Addresses, *reason, static_cast<int>(i));
    if (Finding fault = VerifyAddressList(Field::Gateways, profile.Gateways, "gateways", false))
        return fault;
    // A resolver on the host itself (127.0.0.53, say) is a usable DNS server.
    return VerifyAddressList(Field::DnsServers, profile.DnsServers, "DNS servers", true);
}

} // namespace

std::string PskPassphraseRefusal(const std::string& text)
{
    // Shared with other code so that every place refusing a PSK passphrase shows the same message.
    return text.size() == kPskHexDigits ? kPskNotHex : kPskLength;
}

std::int32_t AdHocModeForChannel(int channel, std::int32_t allowedModes)
{
    // On 2.4 GHz, 11b is preferred over 11g. For example, channel 6 with modes 0x04 gives 11g and
    // with modes 0 gives 11b, channel 36 with modes 0x0A gives 11a, and channel 20 gives 0. Turbo
    // modes are never returned.
    if (Is24GHzChannel(channel)) {
        for (const std::int32_t mode : {kMode11b, kMode11g})
            if (Allows(allowedModes, mode))
                return mode;
    }
    if (Is5GHzChannel(channel) && Allows(allowedModes, kMode11a))
        return kMode11a;
    return 0;
}

std::optional<ProfileFault> CNICProfile::Verify() const
{
    // The checks run in this fixed order and stop at the first fault, so a profile with a bad name
    // and a bad SSID reports only the name.
    for (const auto check : {VerifyProfileName, VerifySsid, VerifyWirelessModes, VerifyAdHocCell, VerifyWep,
                             VerifyWpa, VerifyIp})
        if (Finding fault = check(*this))
            return fault;
    return std::nullopt;
}
