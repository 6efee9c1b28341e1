/*
 * Decipher copies just the blocks that cover the plain length and deciphers each one in place.
 * Each block is read as two little-endian halves through the Blowfish key schedule. The result is
 * then cut back to the plain length. keyed_ records whether the id had any characters, because
 * blowfish_ is built from it either way. BytesOfHex is a separate static helper.
 */
#include "sim/WepKeyCipher.h"

#include "platform/ByteOrder.h"

#include <cctype>
#include <span>

namespace sim {

namespace {

std::span<const std::uint8_t> KeyBytes(const std::string& text)
{
    // The id's characters are viewed as bytes, not converted.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Rounds up to whole blocks. For example, 13 plain bytes gives (13+7)/8 = 2 blocks, which needs 16
// enciphered bytes.
std::size_t WholeBlocks(std::size_t bytes) { return (bytes + WepKeyCipher::kBlockSize - 1) / WepKeyCipher::kBlockSize; }

int HexValue(char digit)
{
    // The cast keeps negative chars out of the <cctype> calls.
    const unsigned char c = static_cast<unsigned char>(digit);
    if (!std::isxdigit(c))
        return -1;
    // isxdigit has already limited letters to a-f. toupper makes 'a' and 'A' both count as 10.
    return std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10;
}

} // namespace

WepKeyCipher::WepKeyCipher(const std::string& cardConfigurationId)
    : keyed_(!cardConfigurationId.empty()), blowfish_(KeyBytes(cardConfigurationId))
{
}

std::optional<std::string> WepKeyCipher::Decipher(const std::vector<std::uint8_t>& enciphered, std::size_t plainLength) const
{
    const std::size_t blocks = WholeBlocks(plainLength);
    // Enciphered bytes beyond the covering blocks are ignored.
    if (!keyed_ || plainLength == 0 || enciphered.size() < blocks * kBlockSize)
        return std::nullopt;
    std::vector<std::uint8_t> plain(enciphered.begin(), enciphered.begin() + static_cast<std::ptrdiff_t>(blocks * kBlockSize));
    for (std::size_t at = 0; at < plain.size(); at += kBlockSize) {
        std::uint32_t left = ReadLe32(plain.data() + at);
        std::uint32_t right = ReadLe32(plain.data() + at + 4);
        blowfish_.DecipherBlock(left, right);
        WriteLe32(plain.data() + at, left);
        WriteLe32(plain.data() + at + 4, right);
    }
    // The zero padding of the last block is dropped here.
    return std::string(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(plainLength));
}

std::optional<std::vector<std::uint8_t>> WepKeyCipher::BytesOfHex(const std::string& digits)
{
    // An odd count is refused, but an empty string gives an empty vector rather than none.
    if (digits.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = HexValue(digits[i]);
        const int low = HexValue(digits[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For example, "3f" gives 3<<4 | 15 = 63.
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

} // namespace sim
