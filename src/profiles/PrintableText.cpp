#include "profiles/PrintableText.h"

#include <cstdint>

namespace {

constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kDelete = 0x7F;
constexpr char32_t kLastC1Control = 0x9F;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsContinuationByte(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the sequence a lead byte starts and the value bits it
// carries; length 0 for a byte that cannot lead.
struct Lead {
    std::size_t length;
    char32_t bits;
};

Lead ReadLead(std::uint8_t byte)
{
    if (byte < 0x80)
        return {1, byte};
    if ((byte & 0xE0) == 0xC0)
        return {2, static_cast<char32_t>(byte & 0x1F)};
    if ((byte & 0xF0) == 0xE0)
        return {3, static_cast<char32_t>(byte & 0x0F)};
    if ((byte & 0xF8) == 0xF0)
        return {4, static_cast<char32_t>(byte & 0x07)};
    return {0, 0};
}

// The smallest code point each sequence length may carry (shorter forms are overlong).
char32_t SmallestOfLength(std::size_t length)
{
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return kSmallest[length];
}

// Decodes the character at offset and moves past it; nothing when the bytes
// there are not a well-formed UTF-8 sequence.
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& offset)
{
    const Lead lead = ReadLead(static_cast<std::uint8_t>(text[offset]));
    if (lead.length == 0 || offset + lead.length > text.size())
        return std::nullopt;
    char32_t value = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[offset + i]);
        if (!IsContinuationByte(byte))
            return std::nullopt;
        value = value << 6 | (byte & 0x3F);
    }
    if (value < SmallestOfLength(lead.length) || value > kLastCodePoint
        || (value >= kFirstSurrogate && value <= kLastSurrogate))
        return std::nullopt;
    offset += lead.length;
    return value;
}

bool IsControl(char32_t character)
{
    return character < kFirstPrintable || (character >= kDelete && character <= kLastC1Control);
}

} // namespace

bool IsPrintableText(std::string_view text)
{
    for (std::size_t offset = 0; offset < text.size();) {
        const std::optional<char32_t> character = NextCharacter(text, offset);
        if (!character || IsControl(*character))
            return false;
    }
    return true;
}

std::optional<std::size_t> CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count)
        if (!NextCharacter(text, offset))
            return std::nullopt;
    return count;
}
