/*
 * Tests passphrase-to-WEP key derivation and the hex helpers beside it. Known 40-bit and 104-bit
 * results are fixed in a table. The 104-bit derivation is compared with an OpenSSL MD5 reference
 * over random passphrases, and the 40-bit one is checked to depend only on the passphrase folded
 * into four bytes. Further tests cover unsupported sizes, digit conversion in both directions, and
 * the seeded random network name.
 */
#include "profiles/WepKeyGenerator.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// The 40-bit results are 40 digits and the 104-bit results 26 digits (13 bytes).
struct KnownKeys {
    const char* passphrase;
    const char* digits40;
    const char* digits104;
};

// Worked out by a separate implementation of both derivations.
constexpr KnownKeys kKnownKeys[] = {
    {"a", "63CACE42D9F201F42A09D275059AF9B4721C60FD", "014842D480B571495A4A036379"},
    {"abcd", "41192B542A6473463AC1F33A3D5A83BD5C452EBD", "386F81FD57366030AE7EA0392A"},
    {"abcde", "1167739413E2C1B3E03BAE3A9A618423E3BB1DAB", "04E49E18F78A0111DF976D1A5A"},
    {"MyWirelessPassphrase", "1C4D03ED97344A950F466123E1DBACFB775B2D6F",
     "83A9F7908D8A52326B1DC004F2"},
};

TEST(WepKeyGeneratorTest, KnownPassphrasesGiveKnownDigits)
{
    for (const auto& [passphrase, digits40, digits104] : kKnownKeys) {
        EXPECT_EQ(GenerateWepKeyDigits(passphrase, 40), digits40) << passphrase;
        EXPECT_EQ(GenerateWepKeyDigits(passphrase, 104), digits104) << passphrase;
    }
}

std::string ReferenceWep104(const std::string& passphrase)
{
    // Repeats the passphrase cyclically to 64 bytes, so "abc" becomes "abcabc…a" and longer
    // passphrases are cut. The passphrase must not be empty, because of i % size().
    std::string block(64, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = passphrase[i % passphrase.size()];
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EXPECT_EQ(EVP_Digest(block.data(), block.size(), digest, &size, EVP_md5(), nullptr), 1);
    // The first 13 of MD5's 16 digest bytes, shown as 26 digits.
    std::string key(reinterpret_cast<const char*>(digest), 13);
    BytesToHex(key);
    return key;
}

// Random byte passphrases, including ones longer than the 64-byte block.
TEST(WepKeyGeneratorTest, Wep104MatchesMd5OfRepeatedPassphrase)
{
    std::mt19937 random(104);
    // Bytes 1..255 keep zero bytes out of the passphrases.
    std::uniform_int_distribution<int> byteValue(1, 255);
    for (std::size_t length = 1; length <= 80; ++length) {
        std::string passphrase(length, '\0');
        for (char& c : passphrase) {
            c = static_cast<char>(byteValue(random));
        }
        EXPECT_EQ(GenerateWepKeyDigits(passphrase, 104), ReferenceWep104(passphrase))
            << "length " << length;
    }
}

TEST(WepKeyGeneratorTest, Wep104UsesOnlyTheFirst64Bytes)
{
    const std::string first64(64, 'k');
    EXPECT_EQ(GenerateWepKeyDigits(first64 + "tail", 104), GenerateWepKeyDigits(first64, 104));
    // "k" repeated fills the same 64-byte block as 64 'k's, so the keys match.
    EXPECT_EQ(GenerateWepKeyDigits("k", 104), GenerateWepKeyDigits(first64, 104));
}

// The 40-bit seed is the passphrase XOR-folded into four bytes, so passphrases
// with the same fold give the same keys.
TEST(WepKeyGeneratorTest, Wep40DependsOnlyOnTheFoldedSeed)
{
    // Byte i is XORed into seed byte i % 4. "abcdabcd" cancels to zeros, and "ab" leaves the last
    // two bytes zero.
    const std::pair<std::string, std::string> kSameFold[] = {
        {"abcde", std::string{'a' ^ 'e', 'b', 'c', 'd'}},
        {"abcdefgh", std::string{'a' ^ 'e', 'b' ^ 'f', 'c' ^ 'g', 'd' ^ 'h'}},
        {"abcdabcd", std::string(4, '\0')},
        {"ab", std::string{'a', 'b', '\0', '\0'}},
    };
    for (const auto& [passphrase, folded] : kSameFold) {
        EXPECT_EQ(GenerateWepKeyDigits(passphrase, 40), GenerateWepKeyDigits(folded, 40))
            << passphrase;
    }
    // 'e' folds into byte 0 as 'a' ^ 'e', changing the seed and therefore the key.
    EXPECT_NE(GenerateWepKeyDigits("abcde", 40), GenerateWepKeyDigits("abcd", 40));
}

TEST(WepKeyGeneratorTest, EmptyPassphraseOrOtherSizeGivesNothing)
{
    for (const int bits : {40, 104}) {
        EXPECT_EQ(GenerateWepKeyDigits("", bits), "") << bits;
    }
    // Only 40 and 104 are accepted; any other size, including a negative one, gives an empty
    // string.
    for (const int bits : {0, 64, 128, 232, -40}) {
        EXPECT_EQ(GenerateWepKeyDigits("passphrase", bits), "") << bits;
    }
}

TEST(WepKeyGeneratorTest, HexDigitTakesTheLowFourBitsInUpperCase)
{
    const std::string expected = "0123456789ABCDEF";
    // Values above 15 use only their low four bits: 17 gives '1', and 63 gives 'F'.
    for (unsigned value = 0; value < 64; ++value) {
        EXPECT_EQ(HexDigit(value), expected[value % 16]) << value;
    }
}

TEST(WepKeyGeneratorTest, HexValueReadsBothCasesAndZeroOtherwise)
{
    // The characters just outside the digit and letter ranges ('/', ':', '@', '`', 'g', 'G') read
    // as 0.
    const std::pair<char, int> kValues[] = {
        {'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},
        {'g', 0}, {'G', 0}, {'/', 0}, {':', 0}, {'@', 0}, {'`', 0}, {' ', 0}, {'\xFF', 0},
    };
    for (const auto& [digit, value] : kValues) {
        EXPECT_EQ(HexValue(digit), value) << digit;
    }
}

TEST(WepKeyGeneratorTest, BytesToHexAndBackCoverEveryByteValue)
{
    std::string bytes(256, '\0');
    for (int i = 0; i < 256; ++i) {
        bytes[i] = static_cast<char>(i);
    }
    std::string text = bytes;
    BytesToHex(text);
    ASSERT_EQ(text.size(), 512u);
    EXPECT_EQ(text.substr(0, 8), "00010203");
    EXPECT_EQ(text.substr(504), "FCFDFEFF");
    HexToBytes(text);
    EXPECT_EQ(text, bytes);
}

TEST(WepKeyGeneratorTest, HexToBytesAcceptsLowerCaseAndDropsAnOddLastDigit)
{
    // Seven digits give three bytes; the final 'c' has no partner and is dropped.
    std::string text = "7f80aBc";
    HexToBytes(text);
    EXPECT_EQ(text, "\x7F\x80\xAB");
}

TEST(WepKeyGeneratorTest, IsHexTextAcceptsOnlyHexDigits)
{
    // Empty text counts as hex.
    EXPECT_TRUE(IsHexText(""));
    EXPECT_TRUE(IsHexText("0123456789abcdefABCDEF"));
    for (const char* text : {"0x12", "12 34", "G", "12g", "-1"}) {
        EXPECT_FALSE(IsHexText(text)) << text;
    }
}

TEST(WepKeyGeneratorTest, RandomNetworkNameSpansAToLowerY)
{
    // Output follows the std::srand seed: 4000 characters reach both ends of the range, and
    // reseeding with 7 repeats the same name.
    std::srand(1);
    EXPECT_EQ(RandomNetworkName(32).size(), 32u);
    const std::string many = RandomNetworkName(4000);
    EXPECT_EQ(*std::min_element(many.begin(), many.end()), 'A');
    EXPECT_EQ(*std::max_element(many.begin(), many.end()), 'y');
    std::srand(7);
    const std::string first = RandomNetworkName(32);
    std::srand(7);
    EXPECT_EQ(RandomNetworkName(32), first);
}

} // namespace
