#include "profiles/SecretProtection.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/ByteOrder.h"
#include "profiles/Blowfish.h"
#include "profiles/CRegistry.h"
#include "profiles/PrintableText.h"
#include "profiles/WepKeyGenerator.h"

namespace {

constexpr std::size_t kBlockBytes = 8;

constexpr const char* kKeyPhraseValue = "SecretKeyPhrase";

bool IsReadOrAbsent(LONG result) { return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND; }

// The machine's configured key phrase: empty when none is set, nothing when
// the registry cannot be read.
std::optional<std::string> KeyPhraseSetting()
{
    CRegistry registry;
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    if (!registry.OpenForRead(kMachineSettingsKey))
        return IsReadOrAbsent(registry.LastResult()) ? std::optional<std::string>("") : std::nullopt;
    std::string phrase = registry.ReadText(kKeyPhraseValue);
    return IsReadOrAbsent(registry.LastResult()) ? std::optional(std::move(phrase)) : std::nullopt;
}

std::function<std::optional<std::string>()>& KeyPhraseSource()
{
    static std::function<std::optional<std::string>()> source = KeyPhraseSetting;
    return source;
}

std::optional<std::string> CurrentKeyPhrase()
{
    const auto& source = KeyPhraseSource();
    std::optional<std::string> phrase = source ? source() : std::string();
    if (phrase && phrase->empty())
        return DefaultKeyPhrase();
    return phrase;
}

// The key schedule costs over five hundred block encipherments, so the cipher
// of the last key is kept (per thread) for the next secret under the same one.
const Blowfish& CipherForKey(std::string_view key)
{
    thread_local std::string lastKey;
    thread_local std::optional<Blowfish> cipher;
    if (!cipher || lastKey != key) {
        cipher.emplace(std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
        lastKey = key;
    }
    return *cipher;
}

std::size_t RoundUpToBlocks(std::size_t byteCount)
{
    return (byteCount + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
}

using BlockOperation = void (Blowfish::*)(std::uint32_t&, std::uint32_t&) const;

// Applies operation to every 8-byte block of bytes (its length a multiple of
// 8); each block is a little-endian left half followed by the right half.
void TransformBlocks(const Blowfish& cipher, BlockOperation operation, std::string& bytes)
{
    for (std::size_t offset = 0; offset < bytes.size(); offset += kBlockBytes) {
        auto* block = reinterpret_cast<std::uint8_t*>(bytes.data() + offset);
        std::uint32_t left = ReadLe32(block);
        std::uint32_t right = ReadLe32(block + 4);
        (cipher.*operation)(left, right);
        WriteLe32(block, left);
        WriteLe32(block + 4, right);
    }
}

// plaintext zero-padded to whole blocks, enciphered, as upper-case digits.
std::string EncipherToDigits(std::string_view key, std::string plaintext)
{
    plaintext.resize(RoundUpToBlocks(plaintext.size()), '\0');
    TransformBlocks(CipherForKey(key), &Blowfish::EncipherBlock, plaintext);
    BytesToHex(plaintext);
    return plaintext;
}

bool IsUpperCaseHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The text a deciphered buffer holds: printable, not empty, and followed only
// by the zero bytes that filled its last block. Under a wrong key phrase the
// bytes come out random and fail this with high probability.
std::optional<std::string> DecipheredText(const std::string& bytes)
{
    const std::size_t end = std::min(bytes.find('\0'), bytes.size());
    const bool paddedWithZeros = std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(end), bytes.end(),
                                             [](char c) { return c == '\0'; });
    std::string text = bytes.substr(0, end);
    if (text.empty() || !paddedWithZeros || !IsPrintableText(text))
        return std::nullopt;
    return text;
}

std::optional<std::string> Failed(SecretFault reason, SecretFault& fault)
{
    fault = reason;
    return std::nullopt;
}

} // namespace

const std::string& DefaultKeyPhrase()
{
    static const std::string phrase =
        "Paper kites drift over quiet harbours at dawn while six grey gulls count the boats; "
        "nobody knows the colour of wind except those gulls..";
    return phrase;
}

void SetKeyPhraseSource(std::function<std::optional<std::string>()> source)
{
    KeyPhraseSource() = source ? std::move(source) : KeyPhraseSetting;
}

const char* DescribeSecretFault(SecretFault fault)
{
    switch (fault) {
    case SecretFault::None: return "no fault";
    case SecretFault::KeyPhraseUnreadable: return "the key phrase setting cannot be read from the registry";
    case SecretFault::DoesNotDecipher:
        return "the stored value does not decipher under the key phrase (was SecretKeyPhrase changed?)";
    case SecretFault::NotText: return "a secret must be text without control characters";
    }
    return "unknown fault";
}

std::optional<std::string> ProtectSecret(const std::string& secret, SecretFault& fault)
{
    fault = SecretFault::None;
    const std::string text = secret.substr(0, secret.find('\0'));
    if (text.empty())
        return std::string();
    if (!IsPrintableText(text))
        return Failed(SecretFault::NotText, fault);
    const std::optional<std::string> phrase = CurrentKeyPhrase();
    if (!phrase)
        return Failed(SecretFault::KeyPhraseUnreadable, fault);
    // A secret whose length is a multiple of 8 fills its blocks exactly, so
    // its terminator is not stored; reading then stops at the digits' end.
    return EncipherToDigits(*phrase, text) + std::string(kProtectedSecretMarker);
}

std::optional<std::string> ProtectSecret(const std::string& secret)
{
    SecretFault ignored = SecretFault::None;
    return ProtectSecret(secret, ignored);
}

bool WriteProtectedSecret(CRegistry& registry, const std::string& name, const std::string& secret)
{
    const std::optional<std::string> stored = ProtectSecret(secret);
    return stored && registry.WriteText(name, *stored);
}

std::optional<std::string> ReadProtectedSecret(CRegistry& registry, const std::string& name)
{
    return UnprotectSecret(registry.ReadText(name));
}

bool IsProtectedForm(const std::string& text)
{
    const std::size_t length = text.size();
    return length >= kProtectedSecretMarker.size() && length % 2 == 1 &&
           std::all_of(text.begin(), text.end(), IsUpperCaseHexDigit) &&
           text.find(kProtectedSecretMarker) == length - kProtectedSecretMarker.size();
}

std::optional<std::string> UnprotectSecret(const std::string& stored, SecretFault& fault)
{
    fault = SecretFault::None;
    if (stored.size() <= kProtectedSecretMarker.size() || !IsProtectedForm(stored)) {
        if (!IsPrintableText(stored))
            return Failed(SecretFault::NotText, fault);
        return stored;
    }
    const std::optional<std::string> phrase = CurrentKeyPhrase();
    if (!phrase)
        return Failed(SecretFault::KeyPhraseUnreadable, fault);
    std::string bytes = stored.substr(0, stored.size() - kProtectedSecretMarker.size());
    HexToBytes(bytes);
    const std::size_t cipherBytes = bytes.size();
    bytes.resize(RoundUpToBlocks(cipherBytes), '\0');
    TransformBlocks(CipherForKey(*phrase), &Blowfish::DecipherBlock, bytes);
    bytes.resize(cipherBytes);
    std::optional<std::string> text = DecipheredText(bytes);
    if (!text)
        return Failed(SecretFault::DoesNotDecipher, fault);
    return text;
}

std::optional<std::string> UnprotectSecret(const std::string& stored)
{
    SecretFault ignored = SecretFault::None;
    return UnprotectSecret(stored, ignored);
}

std::string ProtectWithKey(const std::string& key, const std::string& text, bool textIsHexDigits)
{
    if (key.empty() || text.empty()) {
        return {};
    }
    std::string plaintext = text;
    if (textIsHexDigits) {
        HexToBytes(plaintext);
    }
    return EncipherToDigits(key, std::move(plaintext));
}
