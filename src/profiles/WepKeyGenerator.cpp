/*
 * Derives WEP key digits from a passphrase in one of two ways, and holds the hexadecimal
 * conversions the profile code shares. The 40-bit path folds the passphrase into a 32-bit seed and
 * steps a linear congruential generator from it. The 104-bit path repeats the passphrase over a
 * 64-byte block and keeps the first 13 bytes of its MD5 digest. Both paths pass their raw bytes to
 * BytesToHex to get upper-case digits.
 */
#include "profiles/WepKeyGenerator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/ByteOrder.h"
#include "profiles/Md5.h"

namespace {

constexpr std::size_t kWep40GeneratedBytes = 20;
constexpr std::size_t kWep104KeyBytes = 13;
constexpr std::size_t kWep104BlockBytes = 64;

constexpr std::uint32_t kLcgMultiplier = 214013;
constexpr std::uint32_t kLcgIncrement = 2531011;

constexpr int kNetworkNameFirstChar = 'A';
constexpr int kNetworkNameCharCount = 57;

std::uint8_t ByteAt(const std::string& text, std::size_t index)
{
    return static_cast<std::uint8_t>(text[index]);
}

// The passphrase folded into four bytes by XOR, read little-endian.
std::uint32_t FoldedSeed(const std::string& passphrase)
{
    std::array<std::uint8_t, 4> seed{};
    for (std::size_t i = 0; i < passphrase.size(); ++i) {
        // Byte i goes to seed[i % 4]. For "abcde", the fifth byte 0x65 is XORed onto the first,
        // 0x61, giving the bytes 04 62 63 64 and the little-endian seed 0x64636204.
        seed[i % seed.size()] ^= ByteAt(passphrase, i);
    }
    return ReadLe32(seed.data());
}

std::string Wep40Digits(const std::string& passphrase)
{
    std::uint32_t state = FoldedSeed(passphrase);
    std::string bytes(kWep40GeneratedBytes, '\0');
    for (char& byte : bytes) {
        state = state * kLcgMultiplier + kLcgIncrement;
        // Each output byte is bits 16 to 23 of the new state; the unsigned arithmetic wraps the
        // state modulo 2^32.
        byte = static_cast<char>((state >> 16) & 0xFF);
    }
    BytesToHex(bytes);
    return bytes;
}

std::string Wep104Digits(const std::string& passphrase)
{
    std::string block(kWep104BlockBytes, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) {
        // The passphrase repeats until 64 bytes are filled; for example, "abc" gives 21 whole
        // copies and a final 'a'. The caller returns early for an empty passphrase, which would
        // otherwise make this modulo divide by zero.
        block[i] = passphrase[i % passphrase.size()];
    }
    const Md5::DigestBytes digest = Md5::Digest(block);
    std::string bytes(digest.begin(), digest.begin() + kWep104KeyBytes);
    BytesToHex(bytes);
    return bytes;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

std::string GenerateWepKeyDigits(const std::string& passphrase, int keyBits)
{
    if (passphrase.empty()) {
        return {};
    }
    switch (keyBits) {
    case kWepKeyBits40: return Wep40Digits(passphrase);
    case kWepKeyBits104: return Wep104Digits(passphrase);
    default: return {};
    }
}

char HexDigit(unsigned value)
{
    return "0123456789ABCDEF"[value & 0xF];
}

int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return 0;
}

void BytesToHex(std::string& text)
{
    std::string digits;
    digits.reserve(2 * text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        digits += HexDigit(byte >> 4);
        digits += HexDigit(byte);
    }
    text = std::move(digits);
}

void HexToBytes(std::string& text)
{
    const std::size_t byteCount = text.size() / 2;
    for (std::size_t i = 0; i < byteCount; ++i) {
        // This works in place: the digits for byte i sit at 2i and 2i+1, never before i, so each
        // digit is read before anything overwrites it. For example, "A5F" becomes the single byte
        // 0xA5.
        text[i] = static_cast<char>(HexValue(text[2 * i]) * 16 + HexValue(text[2 * i + 1]));
    }
    text.resize(byteCount);
}

bool IsHexText(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), IsHexDigit);
}

std::string RandomNetworkName(std::size_t length)
{
    std::string name(length, '\0');
    for (char& c : name) {
        // std::rand() is not seeded here, so the sequence of names follows whatever seeding the
        // program has done.
        c = static_cast<char>(kNetworkNameFirstChar + std::rand() % kNetworkNameCharCount);
    }
    return name;
}
