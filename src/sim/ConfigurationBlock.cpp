/*
 * Turns the driver's raw configuration block into StationSettings. It validates the version, name
 * length, network type and every key length before it reads any field. All words are little-endian
 * at offsets from ConfigurationBlockLayout. A word that lies past the end of the block reads as 0
 * rather than out of range. WEP keys are copied out slot by slot and deciphered with the caller's
 * WepKeyCipher.
 */
#include "sim/ConfigurationBlock.h"

#include "platform/ByteOrder.h"
#include "sim/Mx10Layouts.h"

namespace sim {

namespace {

using C = ConfigurationBlockLayout;
using Bytes = std::vector<std::uint8_t>;

// A word of the block; 0 for a field beyond the size this version sends.
std::uint32_t Word(const Bytes& block, std::size_t at) { return at + 4 <= block.size() ? ReadLe32(block.data() + at) : 0; }

Bytes KeySlot(const Bytes& block, std::size_t slot)
{
    // The full slot is copied whatever the stored key length; the length only tells Decipher how
    // much of it is key.
    const auto begin = block.begin() + static_cast<std::ptrdiff_t>(C::KeysAt + slot * C::KeySlotSize);
    return Bytes(begin, begin + C::KeySlotSize);
}

bool KeyLengthsFit(const Bytes& block)
{
    for (std::size_t slot = 0; slot < C::KeySlots; ++slot)
        if (Word(block, C::KeyLengthsAt + 4 * slot) > C::KeySlotSize)
            return false;
    return true;
}

void ReadWepKeys(const Bytes& block, const WepKeyCipher& cipher, StationSettings& settings)
{
    for (std::size_t slot = 0; slot < settings.wepKeys.size(); ++slot) {
        const std::uint32_t length = Word(block, C::KeyLengthsAt + 4 * slot);
        // A slot with length 0 leaves that entry of settings.wepKeys as it was.
        if (length != 0)
            settings.wepKeys[slot] = cipher.Decipher(KeySlot(block, slot), length);
    }
    settings.defaultKey = Word(block, C::DefaultKeyAt);
}

} // namespace

std::optional<StationSettings> DecodeConfigurationBlock(const Bytes& block, std::uint32_t version, const WepKeyCipher& cipher)
{
    const std::uint32_t nameLength = Word(block, C::NameLengthAt);
    const std::uint32_t networkType = Word(block, C::NetworkTypeAt);
    // All checks run before any copy, so the name copy and KeySlot only touch bytes whose lengths
    // have been bounded.
    if (Word(block, C::VersionAt) != version || nameLength > C::NameSize
        || (networkType != kNetworkTypeInfrastructure && networkType != kNetworkTypeAdHoc) || !KeyLengthsFit(block))
        return std::nullopt;
    StationSettings settings;
    const auto nameAt = block.begin() + C::NameAt;
    // The name takes exactly nameLength bytes from its field, zeros included, with no terminator
    // search.
    settings.ssid.assign(nameAt, nameAt + nameLength);
    settings.adHoc = networkType == kNetworkTypeAdHoc;
    settings.netBand = Word(block, C::NetBandAt);
    const std::uint32_t adHocChannel = Word(block, C::AdHocChannelAt);
    // The high 16 bits hold megahertz and the low 8 bits the band; for example, 0x09850001 gives
    // 2437 and 1.
    settings.adHocMegahertz = adHocChannel >> 16;
    settings.adHocBand = adHocChannel & 0xFF;
    // Encryption is read as a single byte, not a word, so only that byte decides it.
    settings.encryption = block[C::EncryptionAt] != 0;
    settings.wpa = Word(block, C::WpaAt) != 0;
    settings.authentication = Word(block, C::AuthenticationAt);
    settings.cipher = Word(block, C::CipherAt);
    ReadWepKeys(block, cipher, settings);
    return settings;
}

} // namespace sim
