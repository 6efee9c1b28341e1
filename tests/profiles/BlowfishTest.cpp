/*
 * Checks the Blowfish block cipher three ways: against published vectors in both directions,
 * against OpenSSL on random keys of 1 to 90 bytes, and for deciphering round trips on random
 * blocks. Both implementations meet at Halves, the two 32-bit words of one 8-byte block, read
 * big-endian. The project's cipher works on Halves directly, and OpenSSL's byte output is
 * converted into them. Hex text becomes bytes through HexToBytes. OpenSSL's Blowfish calls are
 * deprecated, so that warning is switched off only around its include and the reference helper.
 */
#include "profiles/Blowfish.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "profiles/WepKeyGenerator.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <openssl/blowfish.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One 64-bit block as left and right words. The defaulted == compares both, so EXPECT_EQ and
// EXPECT_NE can compare whole blocks.
struct Halves {
    std::uint32_t left;
    std::uint32_t right;
    bool operator==(const Halves&) const = default;
};

// Reference blocks travel big-endian, as in the published vectors.
Halves HalvesFromBigEndian(const std::uint8_t* bytes)
{
    // Reads four bytes from offset at, most significant first: bytes 01 23 45 67 give 0x01234567.
    auto word = [&](int at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
               std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
    };
    return {word(0), word(4)};
}

Halves OpenSslEncipher(const Bytes& key, const Bytes& block)
{
    BF_KEY schedule;
    // The key length is passed as given, even above 72 bytes, so the random-key test compares how
    // both implementations treat long keys.
    BF_set_key(&schedule, static_cast<int>(key.size()), key.data());
    std::uint8_t out[8];
    // One block in ECB mode. The 8 output bytes are then read big-endian, exactly as Encipher
    // reads its input.
    BF_ecb_encrypt(block.data(), out, &schedule, BF_ENCRYPT);
    return HalvesFromBigEndian(out);
}
#pragma GCC diagnostic pop

Bytes BytesFromHex(std::string digits)
{
    // HexToBytes rewrites digits in place, two hex digits per byte, and each resulting char is
    // then copied as one byte.
    HexToBytes(digits);
    return Bytes(digits.begin(), digits.end());
}

Halves Encipher(const Bytes& key, const Bytes& block)
{
    // The block must hold at least 8 bytes; only the first 8 are read.
    Halves halves = HalvesFromBigEndian(block.data());
    // A new cipher is built from the key on each call, so each comparison also covers the key
    // schedule.
    Blowfish(key).EncipherBlock(halves.left, halves.right);
    return halves;
}

Bytes RandomBytes(std::mt19937& random, std::size_t count)
{
    // An int is drawn and then narrowed, because the standard does not allow char-sized types as
    // the distribution's type.
    std::uniform_int_distribution<int> byteValue(0, 255);
    Bytes bytes(count);
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(byteValue(random));
    }
    return bytes;
}

// Key, plaintext and ciphertext as hex text. Keys may have any even number of digits; blocks have
// 16.
struct BlowfishVector {
    const char* key;
    const char* plaintext;
    const char* ciphertext;
};

// Published Blowfish vectors: 8-byte keys, and prefixes of one 24-byte key.
constexpr BlowfishVector kPublishedVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
    {"F0E1D2C3B4A59687", "FEDCBA9876543210", "E87A244E2CC85E82"},
    {"F0E1D2C3B4A5968778695A4B3C2D1E0F", "FEDCBA9876543210", "93142887EE3BE15C"},
    {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210",
     "05044B62FA52D080"},
};

TEST(BlowfishTest, MatchesPublishedVectorsBothWays)
{
    // Each vector is enciphered and compared, then deciphered with the same cipher object, which
    // must give back the plaintext.
    for (const auto& [key, plaintext, ciphertext] : kPublishedVectors) {
        const Bytes keyBytes = BytesFromHex(key);
        const Halves expected = HalvesFromBigEndian(BytesFromHex(ciphertext).data());
        const Halves original = HalvesFromBigEndian(BytesFromHex(plaintext).data());
        Halves halves = original;
        const Blowfish cipher(keyBytes);
        cipher.EncipherBlock(halves.left, halves.right);
        EXPECT_EQ(halves, expected) << "key " << key;
        cipher.DecipherBlock(halves.left, halves.right);
        EXPECT_EQ(halves, original) << "key " << key;
    }
}

// Key lengths run past 72 bytes, where further key bytes must stop counting.
TEST(BlowfishTest, MatchesOpenSslOnRandomKeysAndBlocks)
{
    // A fixed seed gives the same keys and blocks on every run, so a failure repeats.
    std::mt19937 random(4168);
    for (std::size_t keyLength = 1; keyLength <= 90; ++keyLength) {
        const Bytes key = RandomBytes(random, keyLength);
        for (int block = 0; block < 4; ++block) {
            const Bytes plaintext = RandomBytes(random, 8);
            EXPECT_EQ(Encipher(key, plaintext), OpenSslEncipher(key, plaintext))
                << "key length " << keyLength;
        }
    }
}

TEST(BlowfishTest, DecipherInvertsEncipherOnRandomBlocks)
{
    std::mt19937 random(18);
    const Blowfish cipher(RandomBytes(random, 16));
    for (int i = 0; i < 100; ++i) {
        // Each mt19937 draw is a 32-bit value, so it fills one half exactly.
        const Halves original{static_cast<std::uint32_t>(random()),
                              static_cast<std::uint32_t>(random())};
        Halves halves = original;
        cipher.EncipherBlock(halves.left, halves.right);
        // A block that enciphered to itself would fail here. With the fixed seed, the same 100
        // blocks are tested each run.
        EXPECT_NE(halves, original);
        cipher.DecipherBlock(halves.left, halves.right);
        EXPECT_EQ(halves, original);
    }
}

TEST(BlowfishTest, KeyBytesBeyondTheSeventySecondAreIgnored)
{
    // Exactly 72 bytes. A 73rd byte must leave the result unchanged, while changing byte 72 (index
    // 71) must change it.
    Bytes key(72, 0x5A);
    const Bytes block = BytesFromHex("0123456789ABCDEF");
    const Halves expected = Encipher(key, block);
    key.push_back(0x01);
    EXPECT_EQ(Encipher(key, block), expected);
    key[71] = 0x01;
    EXPECT_NE(Encipher(key, block), expected);
}

} // namespace
