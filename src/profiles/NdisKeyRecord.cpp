/*
 * Supports the key records with valid key sizes in bits and conversion between a key as entered,
 * as hexadecimal digits or characters, and its bytes.
 */
#include "profiles/NdisKeyRecord.h"

#include "profiles/WepKeyGenerator.h"

bool IsValidKeyBits(std::int64_t bits)
{
    return bits == 40 || bits == 104 || bits == 128 || bits == 232;
}

std::size_t KeyTextBits(std::int32_t keyType, const std::string& text)
{
    // For example, 10 hex digits make 40 bits.
    return text.size() * (keyType == kKeyTypeHex ? 4 : 8);
}

std::string KeyBytesFromText(std::int32_t keyType, const std::string& text)
{
    std::string bytes = text;
    if (keyType == kKeyTypeHex)
        HexToBytes(bytes);
    return bytes;
}

std::string KeyTextFromBytes(std::int32_t keyType, const std::string& bytes)
{
    std::string text = bytes;
    if (keyType == kKeyTypeHex)
        BytesToHex(text);
    return text;
}
