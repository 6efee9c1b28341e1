// Applying the working profile to the MX-10 in one request: the configuration
// block with network name, mode, channel, radio settings and keys.
#include "models/CNICMX10.h"

#include "models/Mx10Records.h"
#include "models/RegulatoryTables.h"
#include "models/WirelessModes.h"
#include "platform/ByteOrder.h"
#include "profiles/CRegistry.h"
#include "profiles/NdisKeyRecord.h"
#include "profiles/SecretProtection.h"
#include "profiles/WepKeyGenerator.h"

#include <algorithm>

namespace {

namespace cb = mx10::configuration;

// Profile WPA authentication modes that turn on WPA in the block. A WPA profile with any other
// mode still gets the encryption flag, with WPA off, the WEP cipher and authentication 0.
constexpr std::uint32_t NdisWpa = 3;
constexpr std::uint32_t NdisWpaPsk = 4;
// Encryption statuses of the profile; CipherCode turns them into the driver's cipher codes below.
constexpr std::int32_t EncryptionAes = 6;
constexpr std::int32_t EncryptionTkip = 4;
constexpr std::int32_t EncryptionWep = 0;
constexpr std::uint32_t CipherAes = 3;
constexpr std::uint32_t CipherTkip = 5;
constexpr std::uint32_t CipherWep = 1;

// Used only from configuration version 6. The low nibble of TXPower indexes the 2.4 GHz table and
// the high nibble the 5 GHz table, and an index past the end falls back to entry 0. For TXPower
// 0x23, low 3 gives 11 and high 2 gives 17.
constexpr std::uint32_t PowerLevel2GHz[] = {16, 14, 13, 11, 10, 0, 0};
constexpr std::uint32_t PowerLevel5GHz[] = {20, 18, 17, 15, 13, 10, 0, 16};

// Every number in the configuration block is little-endian, written at a byte offset from the
// block's start.
void Put32(std::uint8_t* block, std::size_t at, std::uint32_t value) { WriteLe32(block + at, value); }

// Any status other than the three known ones gives cipher 0.
std::uint32_t CipherCode(std::int32_t encryptionStatus)
{
    switch (encryptionStatus) {
    case EncryptionAes: return CipherAes;
    case EncryptionTkip: return CipherTkip;
    case EncryptionWep: return CipherWep;
    default: return 0;
    }
}

} // namespace

// Every defined key is enciphered with the card configuration id and written into its own slot,
// with its plain length beside it. Slots of undefined keys keep the zeros of the fresh block. The
// default key index is written even when no key is defined.
void CNICMX10::PutWepKeys(std::uint8_t* block, const CNICProfile& profile) const
{
    for (int k = 0; k < CNICProfilePrivacy::kKeyCount; ++k) {
        std::int32_t keyType = 0;
        std::string text;
        if (!profile.GetKeyText(k, keyType, text))
            continue;
        std::string enciphered = ProtectWithKey(cardConfigurationId_, text, keyType == kKeyTypeHex);
        HexToBytes(enciphered);
        // The skipped key's slot and length both stay zero.
        if (enciphered.size() > cb::KeySlotSize)
            continue; // a key longer than the slot is not sent
        std::copy(enciphered.begin(), enciphered.end(), block + cb::Keys + static_cast<std::size_t>(k) * cb::KeySlotSize);
        // The length is that of the plain key, so a 10-digit hex key records 5 and a 5-character
        // key records 5.
        const std::size_t plain = keyType == kKeyTypeHex ? text.size() / 2 : text.size();
        Put32(block, cb::KeyLengths + static_cast<std::size_t>(k) * 4, static_cast<std::uint32_t>(plain));
    }
    Put32(block, cb::DefaultKey, static_cast<std::uint32_t>(profile.GetDefaultKeyIndex()));
}

// The WPA branch returns before any WEP key is written. Authentication 4 and 5 match the
// "authType" values written to the driver's parameters.
void CNICMX10::PutSecurity(std::uint8_t* block, const CNICProfile& profile) const
{
    if (profile.IsWPAEnabled) {
        block[cb::EncryptionOn] = 1;
        const auto mode = static_cast<std::uint32_t>(profile.GetWpaAuthenticationMode());
        const bool wpa = mode == NdisWpa || mode == NdisWpaPsk;
        Put32(block, cb::WpaOn, wpa ? 1 : 0);
        Put32(block, cb::Cipher, wpa ? CipherCode(profile.GetWpaEncryptionStatus()) : CipherWep);
        Put32(block, cb::Authentication, mode == NdisWpa ? 4 : mode == NdisWpaPsk ? 5 : 0);
        return;
    }
    // Without privacy the block's security fields all stay zero.
    block[cb::EncryptionOn] = profile.UsePrivacy ? 1 : 0;
    if (!profile.UsePrivacy)
        return;
    Put32(block, cb::WpaOn, 0);
    Put32(block, cb::Cipher, CipherWep);
    // The driver's authentication codes sit one above the profile's effective mode, so mode 0 is
    // sent as 1.
    Put32(block, cb::Authentication, static_cast<std::uint32_t>(profile.GetEffectiveAuthenticationMode() + 1));
    PutWepKeys(block, profile);
}

// Builds the whole configuration block at cb::Size. Because it starts zero-filled, any field not
// set below reaches the driver as 0.
std::vector<std::uint8_t> CNICMX10::ConfigurationBlock(const CNICProfile& profile)
{
    std::vector<std::uint8_t> block(cb::Size, 0);
    std::uint8_t* b = block.data();
    Put32(b, cb::Version, configurationVersion_);
    // Copying size+1 bytes takes the terminating null when the id fits. An id as long as the slot
    // or longer is cut off without one.
    std::copy_n(cardConfigurationId_.c_str(), std::min(cardConfigurationId_.size() + 1, cb::CardConfigurationIdSize),
                b + cb::CardConfigurationId);
    CRegistry adapter;
    adapter.SetRoot(HKEY_LOCAL_MACHINE);
    adapter.SetNumbersAsText(NumbersAsText());
    // The QoS flag is 1 only when the adapter key opens and its "QoS" value exists and is nonzero.
    if (adapter.OpenForRead("\\" + AdapterKey()))
        b[cb::QualityOfService] = adapter.ValueExists("QoS") && adapter.ReadNumber("QoS") != 0 ? 1 : 0;
    // At most 32 bytes of the network name are sent, and the length field records the truncated
    // length.
    const std::size_t nameLength = std::min<std::size_t>(profile.SSID.size(), 32);
    std::copy_n(profile.SSID.begin(), nameLength, b + cb::NetworkName);
    Put32(b, cb::NetworkNameLength, static_cast<std::uint32_t>(nameLength));
    const bool adHoc = profile.NetworkMode == CNICProfile::kAdHoc;
    Put32(b, cb::NetworkType, adHoc ? NetworkTypeAdHoc : NetworkTypeInfrastructure);
    Put32(b, cb::PowerMode, static_cast<std::uint32_t>(profile.PowerMode));
    Put32(b, cb::Preamble, profile.Preamble);
    Put32(b, cb::AlwaysTwo, 2);
    const auto startMode = static_cast<std::uint32_t>(profile.StartAdhocNetworkType);
    // Packs the ad hoc channel's MHz into the upper 16 bits and the ad hoc band code into the
    // lower 16. A channel the adapter does not accept gives 0 MHz.
    if (adHoc)
        Put32(b, cb::AdHocChannel, AdHocChannelMHz(profile) << 16 | WirelessModes::AdHocBandOf(startMode));
    const auto desired = static_cast<std::uint32_t>(profile.NetworkTypesDesired);
    // An ad hoc profile with no desired types and start type 0x10 asks only for 0x10. Otherwise
    // the desired types are used, or the adapter's supportedModes when none are desired.
    const std::uint32_t modes = adHoc && desired == 0 && startMode == 0x10 ? 0x10u : desired ? desired : supportedModes;
    Put32(b, cb::NetBand, WirelessModes::ModesToNetBand(modes));
    // From version 6 the Super AG features follow the compression switch, and the power is split
    // into per-band table entries.
    if (configurationVersion_ >= 6) {
        Put32(b, cb::SuperAG, profile.Compression ? SuperAgFeatures(configurationVersion_) : 0);
        const std::uint32_t low = profile.TXPower & 0x0F;
        const std::uint32_t high = profile.TXPower >> 4;
        Put32(b, cb::TransmitPower, PowerLevel2GHz[low > 6 ? 0 : low]);
        Put32(b, cb::TransmitPower5GHz, PowerLevel5GHz[high > 7 ? 0 : high]);
    } else {
        // Older versions take a level from the percentage: 50 gives 1, because 50 is above 35 but
        // not above 70.
        Put32(b, cb::TransmitPower, TransmitPowerLevel(profile.TXPower));
    }
    PutSecurity(b, profile);
    return block;
}

// Disassociates first, then lets the base class run its own connect. A base failure stops here
// before anything reaches the driver.
bool CNICMX10::Connect()
{
    Disassociate();
    if (!CNIC::Connect())
        return false;
    // Taken by value, so the same profile can be handed back to MakeWorkingProfile if the driver
    // refuses the block.
    const CNICProfile profile = GetWorkingProfile();
    std::vector<std::uint8_t> block = ConfigurationBlock(profile);
    std::uint32_t count = 0;
    // The outdoor setting is sent only when the profile has one, and its result does not affect
    // the return value.
    if (profile.OutDoorEnable != -1) {
        std::uint8_t outdoor[4];
        WriteLe32(outdoor, static_cast<std::uint32_t>(profile.OutDoorEnable));
        MakeRequest(mx10::OID_OUTDOOR, outdoor, sizeof outdoor, count, false);
    }
    // Only the prefix that SizeForVersion gives for this configuration version is sent. A size of
    // 0 sends nothing and counts as success.
    const std::size_t size = cb::SizeForVersion(configurationVersion_);
    if (size == 0)
        return true;
    if (MakeRequest(mx10::OID_CONFIGURATION, block.data(), static_cast<std::uint32_t>(size), count, false))
        return true;
    // The driver refused the block: it starts with the parameters written instead.
    MakeWorkingProfile(profile, true);
    return false;
}
