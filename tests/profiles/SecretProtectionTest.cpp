/*
 * Tests that secrets are stored by enciphering them with Blowfish under a key phrase, written as
 * upper-case hex digits with a fixed nine-character marker appended, and read back by
 * UnprotectSecret. A separate reference built on OpenSSL's Blowfish recomputes the expected stored
 * forms. SampleSecret supplies secrets that depend only on their length. The key phrase comes from
 * the built-in text, from a source installed with SetKeyPhraseSource, or from a machine setting,
 * and TearDown clears the source so each test starts from the built-in phrase. The tests also
 * check how each refusal is reported: wrong phrase, damage, text that is not text, and a setting
 * that cannot be read.
 */
#include "profiles/SecretProtection.h"

#include "TempMachineRoot.h"
#include "platform/MachineRoot.h"
#include "profiles/CRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

#include "profiles/WepKeyGenerator.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <openssl/blowfish.h>

namespace {

// Independent reference: OpenSSL's Blowfish on blocks whose halves are stored
// little-endian, so each half is byte-swapped around the big-endian routine.
std::string ReferenceEncipherToDigits(const std::string& key, std::string plaintext)
{
    // The key is the string's bytes counted by size(), with no terminator, so a phrase's length is
    // part of the key.
    BF_KEY schedule;
    BF_set_key(&schedule, static_cast<int>(key.size()),
               reinterpret_cast<const unsigned char*>(key.data()));
    // Zero-pads to whole 8-byte blocks: 13 bytes become 16, and 8 stay 8, so a secret that fills
    // whole blocks gets no terminator; an empty string gives no blocks.
    plaintext.resize((plaintext.size() + 7) / 8 * 8, '\0');
    for (std::size_t offset = 0; offset < plaintext.size(); offset += 8) {
        unsigned char block[8];
        for (int i = 0; i < 8; ++i) {
            // Index offset + (i/4)*4 + 3 - i%4 reverses each 4-byte half: i = 0..3 read bytes
            // 3,2,1,0 and i = 4..7 read 7,6,5,4, so the big-endian routine sees little-endian
            // halves.
            block[i] = static_cast<unsigned char>(plaintext[offset + (i / 4) * 4 + 3 - i % 4]);
        }
        // ECB: each block is enciphered on its own, in place.
        BF_ecb_encrypt(block, block, &schedule, BF_ENCRYPT);
        for (int i = 0; i < 8; ++i) {
            // The same reversal writes the ciphertext back, so the stored byte order matches the
            // input's.
            plaintext[offset + (i / 4) * 4 + 3 - i % 4] = static_cast<char>(block[i]);
        }
    }
    // Two digits per byte, so each 8-byte block becomes 16 digits.
    BytesToHex(plaintext);
    return plaintext;
}
#pragma GCC diagnostic pop

// Must equal DefaultKeyPhrase() exactly; the expected stored forms below are all derived from it.
const std::string kBuiltInPhrase =
    "Paper kites drift over quiet harbours at dawn while six grey gulls count the boats; "
    "nobody knows the colour of wind except those gulls..";

// Every character lies in ' '..'~' ((i*37 + length) % 95 is in 0..94), so no zero byte or control
// character appears. Length 3 gives '#', 'H', 'm'.
std::string SampleSecret(std::size_t length)
{
    std::string secret(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        secret[i] = static_cast<char>(' ' + (i * 37 + length) % 95);
    }
    return secret;
}

class SecretProtectionTest : public testing::Test {
protected:
    // Without this reset, a phrase source installed by one test would change the stored forms that
    // later tests expect.
    void TearDown() override { SetKeyPhraseSource(nullptr); }
    // A temporary machine root for each test; the unreadable-setting test overwrites its
    // registry.db.
    TempMachineRoot root;
};

// The fixed 136-character phrase, used as key bytes without a terminator: a
// known secret's stored form, worked out once with the reference cipher.
TEST_F(SecretProtectionTest, DefaultKeyPhraseIsTheBuiltInText)
{
    EXPECT_EQ(kBuiltInPhrase.size(), 136u);
    EXPECT_EQ(DefaultKeyPhrase(), kBuiltInPhrase);
    // "correct horse" is 13 bytes, padded to 2 blocks: 32 digits plus the 9-character marker give
    // 41 characters.
    EXPECT_EQ(ProtectSecret("correct horse"), "755F92B334D91590E33A7101504B9EEB927B65240");
}

// Stored length: 16 digits per started 8-byte block plus the marker. A secret
// filling whole blocks leaves its terminator out; 64 and more characters are
// protected like shorter ones.
TEST_F(SecretProtectionTest, StoredFormMatchesReferenceCipherAndLength)
{
    // 65 characters need 9 blocks, giving 9*16 + 9 = 153; 64 need exactly 8, giving 137, the same
    // as 63.
    const std::pair<std::size_t, std::size_t> kLengthToStored[] = {
        {1, 25}, {7, 25}, {8, 25}, {9, 41}, {16, 41}, {63, 137}, {64, 137}, {65, 153}, {200, 409},
    };
    for (const auto& [length, storedLength] : kLengthToStored) {
        const std::string secret = SampleSecret(length);
        // value() throws if ProtectSecret returns nothing, which would fail the test for that
        // length.
        const std::string stored = ProtectSecret(secret).value();
        EXPECT_EQ(stored.size(), storedLength) << "length " << length;
        // Agreement with the zero-padding reference shows ProtectSecret pads with zero bytes as
        // well.
        EXPECT_EQ(stored, ReferenceEncipherToDigits(kBuiltInPhrase, secret) + "BFBFFBFBF")
            << "length " << length;
    }
}

TEST_F(SecretProtectionTest, EverySecretLengthRoundTripsInProtectedForm)
{
    // 1 to 300 covers every remainder modulo 8 and lengths far past 64.
    for (std::size_t length = 1; length <= 300; ++length) {
        const std::string secret = SampleSecret(length);
        const std::string stored = ProtectSecret(secret).value();
        EXPECT_TRUE(IsProtectedForm(stored)) << "length " << length;
        EXPECT_EQ(UnprotectSecret(stored), secret) << "length " << length;
    }
}

TEST_F(SecretProtectionTest, EmptySecretIsStoredEmpty)
{
    // An empty secret stays empty rather than becoming a marker with no digits.
    EXPECT_EQ(ProtectSecret(""), "");
    EXPECT_EQ(UnprotectSecret(""), "");
}

TEST_F(SecretProtectionTest, SecretIsCutAtItsFirstZeroByte)
{
    // The read-back stops at the first zero byte, so "ab\0cd" returns as "ab".
    EXPECT_EQ(UnprotectSecret(ProtectSecret(std::string("ab\0cd", 5)).value()), "ab");
}

// Values that are not in the protected form load as the text they are.
TEST_F(SecretProtectionTest, ValuesNotInProtectedFormReadBackUnchanged)
{
    // "password" fills one block, so this is 16 digits and the marker.
    const std::string valid = ProtectSecret("password").value();
    std::string lowerCase = valid;
    std::transform(lowerCase.begin(), lowerCase.end(), lowerCase.begin(),
                   [](char c) { return static_cast<char>(std::tolower(c)); });
    // Each entry fails the protected shape, so it is returned as it is, not refused; contrast the
    // wrong-phrase test, where a well-shaped value that fails to decipher is refused.
    const std::string kUnchanged[] = {
        "password",
        lowerCase,
        valid.substr(1),                                 // even length
        "BFBFFBFBF" + valid.substr(0, valid.size() - 9), // marker at the start
        valid + "AA",                                    // marker not at the end
        "0123456789EBFBFF" "BFBFFBFBF",                  // digits end in BFBFF
        "BFBFFBFBF",                                     // the marker alone
        valid.substr(0, 10) + "G" + valid.substr(11),    // a non-digit
        std::string(201, 'A'),                           // long plain text
        SampleSecret(150),
    };
    for (const std::string& value : kUnchanged) {
        EXPECT_EQ(UnprotectSecret(value), value) << value;
    }
}

TEST_F(SecretProtectionTest, IsProtectedFormChecksShapeAndMarkerPosition)
{
    // A single block of 16 upper-case digits followed by the marker.
    EXPECT_TRUE(IsProtectedForm("0123456789ABCDEFBFBFFBFBF"));
    // The marker alone passes the shape check, yet the earlier test expects UnprotectSecret to
    // return it unchanged.
    EXPECT_TRUE(IsProtectedForm("BFBFFBFBF"));
    // 300 digits is not a multiple of 16, so only an even number of upper-case digits is required.
    EXPECT_TRUE(IsProtectedForm(std::string(300, 'A') + "BFBFFBFBF"));
    EXPECT_FALSE(IsProtectedForm("0123456789abcdefBFBFFBFBF"));
    EXPECT_FALSE(IsProtectedForm("0123456789ABCDEBFBFFBFBF"));
    // The marker first occurs at index 11, not in the last nine characters, and the value is
    // refused; the check uses the marker's first occurrence.
    EXPECT_FALSE(IsProtectedForm("0123456789EBFBFFBFBFFBFBF"));
    EXPECT_FALSE(IsProtectedForm("FBFBF"));
    EXPECT_FALSE(IsProtectedForm(""));
}

TEST_F(SecretProtectionTest, ConfiguredKeyPhraseChangesStoredFormAndReadsBackWithIt)
{
    const std::string secret = "correct horse battery staple";
    const std::string withDefault = ProtectSecret(secret).value();
    SetKeyPhraseSource([] { return std::string("site specific phrase"); });
    const std::string withCustom = ProtectSecret(secret).value();
    EXPECT_NE(withCustom, withDefault);
    EXPECT_EQ(withCustom, ReferenceEncipherToDigits("site specific phrase", secret) + "BFBFFBFBF");
    EXPECT_EQ(UnprotectSecret(withCustom), secret);
    SetKeyPhraseSource(nullptr);
    // Once the source is cleared, the value made under the custom phrase no longer reads back. The
    // phrase is therefore taken at read time, not kept with the value.
    EXPECT_NE(UnprotectSecret(withCustom), secret);
    EXPECT_EQ(UnprotectSecret(withDefault), secret);
}

// A protected value made under another phrase (or damaged) deciphers to bytes
// that are not text followed by zero padding, and is refused instead of read
// as garbage: for every length a secret stored protected can have.
TEST_F(SecretProtectionTest, ValueMadeUnderAnotherPhraseIsRefused)
{
    // Two phrases differ from the built-in one only in the first letter's case or by being its
    // prefix, so the refusal does not depend on the phrases being far apart.
    const std::string kOtherPhrases[] = {"the old phrase", "x", "paper" + kBuiltInPhrase.substr(5), "Paper kites"};
    for (const std::string& other : kOtherPhrases) {
        for (std::size_t length = 1; length <= 80; ++length) {
            const std::string secret = SampleSecret(length);
            // The value has a valid shape, so the refusal must come from deciphering, which is
            // reported as DoesNotDecipher rather than NotText.
            const std::string stored = ReferenceEncipherToDigits(other, secret) + "BFBFFBFBF";
            // Starting from None shows that the call sets the fault.
            SecretFault fault = SecretFault::None;
            EXPECT_EQ(UnprotectSecret(stored, fault), std::nullopt) << other << ", length " << length;
            EXPECT_EQ(fault, SecretFault::DoesNotDecipher) << other << ", length " << length;
        }
    }
}

TEST_F(SecretProtectionTest, DamagedProtectedValueIsRefused)
{
    const std::string stored = ProtectSecret("correct horse battery staple").value();
    // The 28-character secret fills 4 blocks (64 digits), so these indices hit the first block,
    // the second block and the last digit before the marker.
    for (const std::size_t digit : {std::size_t{0}, std::size_t{17}, stored.size() - 10}) {
        std::string damaged = stored;
        damaged[digit] = damaged[digit] == '0' ? '1' : '0';
        SecretFault fault = SecretFault::None;
        EXPECT_EQ(UnprotectSecret(damaged, fault), std::nullopt) << digit;
        EXPECT_EQ(fault, SecretFault::DoesNotDecipher) << digit;
    }
}

TEST_F(SecretProtectionTest, TextWithoutControlCharactersRoundTrips)
{
    const std::string kTexts[] = {"pässwörd", "日本語のパスワード", "a b~c", "\xF0\x9F\x94\x91 key"};
    for (const std::string& text : kTexts) {
        // Starting from NotText shows that a successful call resets the fault to None.
        SecretFault fault = SecretFault::NotText;
        const std::optional<std::string> stored = ProtectSecret(text, fault);
        ASSERT_TRUE(stored) << text;
        EXPECT_EQ(fault, SecretFault::None);
        EXPECT_EQ(UnprotectSecret(*stored, fault), text);
        EXPECT_EQ(fault, SecretFault::None);
    }
}

// What could not be told from a wrong phrase on reading is not protected, and
// a plain stored value that is not text is not read as a secret either.
TEST_F(SecretProtectionTest, SecretThatIsNotTextIsNeitherProtectedNorRead)
{
    // Control characters (C0, DEL, C1) and malformed UTF-8 (truncated, bad continuation, overlong,
    // surrogate, 0xFF). These are refused with NotText on both paths, whereas plain text without
    // the marker is returned unchanged.
    const std::string kNotText[] = {
        "tab\there", "line\n", "\x01", "del\x7F", "\xC2\x85next line", // controls, C1 included
        "\xC3\x28", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xFF",       // not UTF-8
    };
    for (const std::string& text : kNotText) {
        SecretFault fault = SecretFault::None;
        EXPECT_EQ(ProtectSecret(text, fault), std::nullopt) << testing::PrintToString(text);
        EXPECT_EQ(fault, SecretFault::NotText) << testing::PrintToString(text);
        fault = SecretFault::None;
        EXPECT_EQ(UnprotectSecret(text, fault), std::nullopt) << testing::PrintToString(text);
        EXPECT_EQ(fault, SecretFault::NotText) << testing::PrintToString(text);
    }
}

TEST_F(SecretProtectionTest, KeyPhraseComesFromTheMachineSetting)
{
    const std::string withDefault = ProtectSecret("secret").value();
    CRegistry settings;
    settings.SetRoot(HKEY_LOCAL_MACHINE);
    // The second argument creates the setting key under the test's machine root.
    ASSERT_TRUE(settings.Open("\\SOFTWARE\\TRELVO\\RX40", true));
    ASSERT_TRUE(settings.WriteText("SecretKeyPhrase", "machine phrase"));
    const std::string withSetting = ProtectSecret("secret").value();
    EXPECT_EQ(withSetting, ReferenceEncipherToDigits("machine phrase", "secret") + "BFBFFBFBF");
    EXPECT_EQ(UnprotectSecret(withSetting), "secret");
    ASSERT_TRUE(settings.DeleteValue("SecretKeyPhrase"));
    // With the value deleted, protection falls back to the built-in phrase.
    EXPECT_EQ(ProtectSecret("secret"), withDefault);
}

TEST_F(SecretProtectionTest, EmptyConfiguredKeyPhraseMeansBuiltInPhrase)
{
    const std::string withDefault = ProtectSecret("secret").value();
    // An empty phrase from the source counts as no phrase.
    SetKeyPhraseSource([] { return std::string(); });
    EXPECT_EQ(ProtectSecret("secret"), withDefault);
    EXPECT_EQ(UnprotectSecret(withDefault), "secret");
}

// A registry that cannot be read must not silently switch to the built-in phrase.
TEST_F(SecretProtectionTest, UnreadableKeyPhraseSettingProtectsNothing)
{
    // 4096 bytes of 'x' replace the database, so the setting cannot be read; the expected error
    // text is checked on stderr below.
    std::ofstream(root.path() / "registry.db") << std::string(4096, 'x');
    MachineRoot::Use(root.path());
    testing::internal::CaptureStderr();
    SecretFault fault = SecretFault::None;
    EXPECT_EQ(ProtectSecret("secret", fault), std::nullopt);
    EXPECT_EQ(fault, SecretFault::KeyPhraseUnreadable);
    // A well-shaped value needs the phrase, so it reports KeyPhraseUnreadable instead of
    // DoesNotDecipher.
    EXPECT_EQ(UnprotectSecret("0123456789ABCDEFBFBFFBFBF", fault), std::nullopt);
    EXPECT_EQ(fault, SecretFault::KeyPhraseUnreadable);
    EXPECT_EQ(UnprotectSecret("plain text"), "plain text"); // needs no phrase
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a database"), std::string::npos);
}

TEST_F(SecretProtectionTest, ProtectWithKeyEnciphersDigitsOrCharacters)
{
    const std::string key = "card configuration id";
    struct Case {
        std::string text;
        bool isHex;
        std::string plaintext;
        std::size_t digits;
    };
    // With isHex, digit pairs are packed first: 10 digits become 5 bytes, one block, 16 digits. As
    // characters, 10 bytes need 2 blocks, 32 digits. No marker is appended.
    const Case kCases[] = {
        {"0123456789", true, "\x01\x23\x45\x67\x89", 16},
        {"0123456789", false, "0123456789", 32},
        {"1234567890ABC", false, "1234567890ABC", 32},
        {"00112233445566778899AABBCC", true,
         std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC", 13), 32},
    };
    for (const auto& [text, isHex, plaintext, digits] : kCases) {
        const std::string result = ProtectWithKey(key, text, isHex);
        EXPECT_EQ(result.size(), digits) << text;
        EXPECT_EQ(result, ReferenceEncipherToDigits(key, plaintext)) << text;
    }
}

TEST_F(SecretProtectionTest, ProtectWithKeyIsEmptyForEmptyKeyOrText)
{
    // An empty key or empty text gives an empty result instead of ciphertext.
    EXPECT_EQ(ProtectWithKey("", "0123456789", true), "");
    EXPECT_EQ(ProtectWithKey("key", "", false), "");
}

} // namespace
