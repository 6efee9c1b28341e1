/*
 * Checks the Md5 class against fixed known digests, against OpenSSL's EVP MD5 on random inputs,
 * across many ways of splitting input between Update calls, and that Final resets the state for
 * the next message.
 */
#include "profiles/Md5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "profiles/WepKeyGenerator.h"

namespace {

std::string ToHex(const Md5::DigestBytes& digest)
{
    // BytesToHex rewrites the string in place as upper-case hex, the form the expected digests
    // use.
    std::string text(digest.begin(), digest.end());
    BytesToHex(text);
    return text;
}

Md5::DigestBytes OpenSslMd5(const std::vector<std::uint8_t>& bytes)
{
    Md5::DigestBytes digest{};
    unsigned int size = 0;
    // EVP_Digest returns 1 on success and reports the digest size, which must match the 16-byte
    // DigestBytes array.
    EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr), 1);
    EXPECT_EQ(size, digest.size());
    return digest;
}

struct Md5Vector {
    const char* message;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
constexpr Md5Vector kRfc1321Vectors[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E"},
    {"a", "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
};

TEST(Md5Test, MatchesRfc1321TestSuite)
{
    for (const auto& [message, digest] : kRfc1321Vectors) {
        EXPECT_EQ(ToHex(Md5::Digest(std::string_view(message))), digest) << '"' << message << '"';
    }
}

// Lengths around the 56-byte padding boundary and the 64-byte block size are
// where padding goes wrong; random lengths up to a few blocks cover the rest.
TEST(Md5Test, MatchesOpenSslOnRandomInputsOfManyLengths)
{
    // A fixed seed makes every run hash the same inputs.
    std::mt19937 random(1321);
    std::uniform_int_distribution<int> byteValue(0, 255);
    // Lengths 0 to 300 cover the empty input and several 64-byte blocks.
    for (std::size_t length = 0; length <= 300; ++length) {
        std::vector<std::uint8_t> bytes(length);
        for (auto& byte : bytes) {
            byte = static_cast<std::uint8_t>(byteValue(random));
        }
        EXPECT_EQ(Md5::Digest(bytes), OpenSslMd5(bytes)) << "length " << length;
    }
}

TEST(Md5Test, IncrementalUpdatesInAnySplitEqualOneShot)
{
    std::vector<std::uint8_t> bytes(1000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    const Md5::DigestBytes expected = OpenSslMd5(bytes);
    // The chunk sizes straddle the 56- and 64-byte padding and block edges; 999 leaves a last
    // chunk of one byte.
    for (const std::size_t chunk : {1, 3, 55, 56, 63, 64, 65, 127, 999}) {
        Md5 md5;
        for (std::size_t offset = 0; offset < bytes.size(); offset += chunk) {
            // The last chunk is clamped to what remains; with chunk 64 that is fifteen full chunks
            // and then 40 bytes.
            md5.Update(std::span(bytes).subspan(offset, std::min(chunk, bytes.size() - offset)));
        }
        EXPECT_EQ(md5.Final(), expected) << "chunk " << chunk;
    }
}

TEST(Md5Test, FinalStartsAFreshDigest)
{
    Md5 md5;
    md5.Update("some earlier message");
    // The digest of the earlier message is discarded; the Update that follows must start from a
    // fresh state.
    md5.Final();
    md5.Update("abc");
    EXPECT_EQ(ToHex(md5.Final()), "900150983CD24FB0D6963F7D28E17F72");
}

} // namespace
