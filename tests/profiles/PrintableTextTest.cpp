#include "profiles/PrintableText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableTextTest, AcceptsUtf8WithoutControlCharacters)
{
    const std::pair<std::string, bool> kCases[] = {
        {"", true},
        {"plain ASCII ~!", true},
        {"Caf\xC3\xA9", true},                  // 2 bytes
        {"\xE2\x98\x95", true},                 // 3 bytes
        {"\xF0\x9F\x94\x91", true},             // 4 bytes
        {"\xC2\xA0", true},                     // U+00A0, just after the C1 controls
        {"tab\there", false},                   // C0
        {std::string("nul\0", 4), false},
        {"del\x7F", false},
        {"\xC2\x80", false},                    // U+0080, C1
        {"\xC2\x9F", false},                    // U+009F, C1
        {"\xC3", false},                        // cut short
        {"\xC3\x28", false},                    // not a continuation
        {"\xA9", false},                        // a lone continuation
        {"\xC0\xAF", false},                    // overlong '/'
        {"\xE0\x80\xAF", false},                // overlong '/'
        {"\xED\xA0\x80", false},                // a surrogate
        {"\xF4\x90\x80\x80", false},            // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", false},        // five-byte form
        {"\xFF", false},
    };
    for (const auto& [text, printable] : kCases)
        EXPECT_EQ(IsPrintableText(text), printable) << testing::PrintToString(text);
}

TEST(PrintableTextTest, CountsCharactersNotBytes)
{
    EXPECT_EQ(CharacterCount(""), 0u);
    EXPECT_EQ(CharacterCount("abc"), 3u);
    EXPECT_EQ(CharacterCount("Caf\xC3\xA9 \xE2\x98\x95 \xF0\x9F\x94\x91"), 8u);
    EXPECT_EQ(CharacterCount("tab\t"), 4u); // control characters are characters
    EXPECT_EQ(CharacterCount("\xC3"), std::nullopt);
    EXPECT_EQ(CharacterCount("ok\xFF"), std::nullopt);
}

} // namespace
