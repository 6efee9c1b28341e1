/*
 * Tests the WEP settings of one profile: key slots set from hex or character text, the key-length
 * rules, the default key, the NDIS key record, passphrase-generated keys, and the effective
 * authentication mode. Every accepted hex length is twice a character length (10/5, 26/13, 32/16,
 * 58/29); other lengths and slots outside 0 to 4 are refused. The store tests save to and load
 * from kKeyPath, where secrets are written protected. Older plain values still load, and nothing
 * is read without DefaultKeyID.
 */
#include "profiles/CNICProfilePrivacy.h"

#include "StoredValueProbe.h"
#include "TempMachineRoot.h"
#include "profiles/SecretProtection.h"
#include "profiles/WepKeyGenerator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The registry key that holds one profile's privacy values in the test root.
const std::string kKeyPath = "\\Software\\Test\\Profile";

// Only the text is returned. An undefined key gives "", since GetKeyText empties it.
std::string KeyText(const CNICProfilePrivacy& privacy, int index)
{
    std::int32_t keyType = -1;
    std::string text;
    privacy.GetKeyText(index, keyType, text);
    return text;
}

TEST(CNICProfilePrivacyTest, SetKeyTextAcceptsOnlyValidKeySizes)
{
    // Each case uses a new object, so IsAnyKeyDefined must equal accepted as well.
    struct Case {
        int index;
        std::int32_t keyType;
        std::string text;
        bool accepted;
    };
    // Index 4 is accepted and 5 and -1 are refused. The ten-character case is refused because it
    // matches no accepted character length.
    const Case cases[] = {
        {0, kKeyTypeHex, "0123456789", true},
        {1, kKeyTypeHex, std::string(26, 'a'), true},
        {2, kKeyTypeHex, std::string(32, 'F'), true},
        {4, kKeyTypeHex, std::string(58, '9'), true},
        {3, kKeyTypeCharacters, "abcde", true},
        {0, kKeyTypeCharacters, "thirteen char", true},
        {0, 7, std::string(16, 'x'), true}, // any non-zero type means characters
        {0, kKeyTypeCharacters, std::string(29, 'x'), true},
        {0, kKeyTypeCharacters, "0123456789", false}, // 80 bits
        {0, kKeyTypeHex, "012345678", false},
        {0, kKeyTypeHex, std::string(36, '0'), false},
        {5, kKeyTypeHex, "0123456789", false},
        {-1, kKeyTypeHex, "0123456789", false},
    };
    for (const Case& c : cases) {
        CNICProfilePrivacy privacy;
        EXPECT_EQ(privacy.SetKeyText(c.index, c.keyType, c.text), c.accepted) << c.index << " " << c.text;
        EXPECT_EQ(privacy.IsKeyDefined(c.index), c.accepted) << c.index << " " << c.text;
        EXPECT_EQ(privacy.IsAnyKeyDefined(), c.accepted) << c.text;
    }
}

TEST(CNICProfilePrivacyTest, KeyTextComesBackAsEntered)
{
    CNICProfilePrivacy privacy;
    // Hex text is stored as bytes and read back upper-cased.
    ASSERT_TRUE(privacy.SetKeyText(0, kKeyTypeHex, "a1b2c3d4e5"));
    ASSERT_TRUE(privacy.SetKeyText(1, kKeyTypeHex, "zz01020304")); // other characters count as 0
    ASSERT_TRUE(privacy.SetKeyText(2, kKeyTypeCharacters, "Hello"));
    std::int32_t keyType = -1;
    std::string text;
    EXPECT_TRUE(privacy.GetKeyText(0, keyType, text));
    EXPECT_EQ(text, "A1B2C3D4E5");
    EXPECT_EQ(keyType, kKeyTypeHex);
    EXPECT_EQ(KeyText(privacy, 1), "0001020304");
    EXPECT_TRUE(privacy.GetKeyText(2, keyType, text));
    EXPECT_EQ(text, "Hello");
    EXPECT_EQ(keyType, kKeyTypeCharacters);
    // An undefined slot returns false and clears the text.
    EXPECT_FALSE(privacy.GetKeyText(3, keyType, text));
    EXPECT_EQ(text, "");
}

TEST(CNICProfilePrivacyTest, EmptyTextUndefinesTheKey)
{
    CNICProfilePrivacy privacy;
    ASSERT_TRUE(privacy.SetKeyText(1, kKeyTypeHex, "0123456789"));
    // Empty text is accepted, and it removes the key rather than storing an empty one.
    EXPECT_TRUE(privacy.SetKeyText(1, kKeyTypeHex, ""));
    EXPECT_FALSE(privacy.IsKeyDefined(1));
    EXPECT_FALSE(privacy.IsAnyKeyDefined());
}

TEST(CNICProfilePrivacyTest, KeyRecordIsTheNdisWepImage)
{
    CNICProfilePrivacy privacy;
    const std::uint8_t* record = nullptr;
    std::uint32_t length = 0;
    EXPECT_FALSE(privacy.GetKeyRecord(2, record, length));

    ASSERT_TRUE(privacy.SetKeyText(2, kKeyTypeCharacters, std::string(29, 'z')));
    ASSERT_TRUE(privacy.SetKeyText(2, kKeyTypeHex, "0102030405")); // a shorter key leaves no trace of the longer
    ASSERT_TRUE(privacy.SetDefaultKeyIndex(2));
    // No record exists for an undefined key; once the key is defined, the record is always 48
    // bytes long.
    ASSERT_TRUE(privacy.GetKeyRecord(2, record, length));
    EXPECT_EQ(length, 48u);
    const std::vector<std::uint8_t> image(record, record + 48);
    std::vector<std::uint8_t> expected(48, 0);
    expected[0] = 48;                      // Length
    expected[4] = 2;                       // KeyIndex, with
    // This bit is set because 2 was made the default key just before.
    expected[7] = 0x80;                    // the transmit-key bit
    expected[8] = 5;                       // KeyLength
    for (int i = 0; i < 5; ++i)
        expected[12 + i] = static_cast<std::uint8_t>(i + 1); // KeyMaterial
    EXPECT_EQ(image, expected);
}

TEST(CNICProfilePrivacyTest, DefaultKeyMovesOnlyToADefinedKey)
{
    CNICProfilePrivacy privacy;
    // The default is 0 before any key exists. It moves only to a defined slot, so undefined slot 1
    // and out-of-range 5 are refused.
    EXPECT_EQ(privacy.GetDefaultKeyIndex(), 0);
    ASSERT_TRUE(privacy.SetKeyText(3, kKeyTypeCharacters, "abcde"));
    EXPECT_TRUE(privacy.SetDefaultKeyIndex(3));
    EXPECT_FALSE(privacy.SetDefaultKeyIndex(1));
    EXPECT_FALSE(privacy.SetDefaultKeyIndex(5));
    EXPECT_EQ(privacy.GetDefaultKeyIndex(), 3);
}

TEST(CNICProfilePrivacyTest, Passphrase40SpreadsTheGeneratedBytesOverTheKeys)
{
    const std::string digits = GenerateWepKeyDigits("MyWirelessPassphrase", 40);
    CNICProfilePrivacy privacy;
    // At 40 bits, the generated digits are cut into 10 per key for keys 0 to 3, and key 4 repeats
    // key 0. GetPassphrase returns the bit size.
    ASSERT_TRUE(privacy.SetPassphrase("MyWirelessPassphrase", 40));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(KeyText(privacy, k), digits.substr(k * 10, 10)) << k;
    EXPECT_EQ(KeyText(privacy, 4), KeyText(privacy, 0));
    std::string text;
    EXPECT_EQ(privacy.GetPassphrase(text), 40);
    EXPECT_EQ(text, "MyWirelessPassphrase");
}

TEST(CNICProfilePrivacyTest, Passphrase104GivesEveryKeyTheSameBytes)
{
    CNICProfilePrivacy privacy;
    // At 104 bits, every slot gets the same generated digits.
    ASSERT_TRUE(privacy.SetPassphrase("MyWirelessPassphrase", 104));
    for (int k = 0; k < CNICProfilePrivacy::kKeyCount; ++k)
        EXPECT_EQ(KeyText(privacy, k), GenerateWepKeyDigits("MyWirelessPassphrase", 104)) << k;
}

TEST(CNICProfilePrivacyTest, PassphraseWithoutGeneratedKeys)
{
    // A 128-bit size or an empty passphrase is accepted but generates no keys, and it clears the
    // key typed before. GetPassphrase then gives 0 and empties the text. A 64-bit size is refused.
    for (const auto& [passphrase, bits] : {std::pair{"secret", 128}, std::pair{"", 40}}) {
        CNICProfilePrivacy privacy;
        ASSERT_TRUE(privacy.SetKeyText(0, kKeyTypeHex, "0123456789"));
        EXPECT_TRUE(privacy.SetPassphrase(passphrase, bits));
        EXPECT_FALSE(privacy.IsAnyKeyDefined()) << bits;
        std::string text = "stale";
        EXPECT_EQ(privacy.GetPassphrase(text), 0);
        EXPECT_EQ(text, "");
    }
    CNICProfilePrivacy privacy;
    EXPECT_FALSE(privacy.SetPassphrase("secret", 64));
}

TEST(CNICProfilePrivacyTest, TypedKeyReplacesThePassphrase)
{
    CNICProfilePrivacy privacy;
    ASSERT_TRUE(privacy.SetPassphrase("secret", 104));
    // A typed key drops the passphrase, but the keys it generated stay defined.
    ASSERT_TRUE(privacy.SetKeyText(1, kKeyTypeCharacters, "abcde"));
    std::string text;
    EXPECT_EQ(privacy.GetPassphrase(text), 0);
    EXPECT_TRUE(privacy.IsKeyDefined(0)); // the generated keys stay as keys
}

TEST(CNICProfilePrivacyTest, EqualityIgnoresPassphraseAndKeyType)
{
    // IsEqual compares the key bytes and the default index, not how the keys were entered: equal
    // keys compare equal until the default key differs.
    CNICProfilePrivacy generated;
    ASSERT_TRUE(generated.SetPassphrase("secret", 104));
    CNICProfilePrivacy typed;
    for (int k = 0; k < CNICProfilePrivacy::kKeyCount; ++k)
        ASSERT_TRUE(typed.SetKeyText(k, kKeyTypeHex, GenerateWepKeyDigits("secret", 104)));
    EXPECT_TRUE(generated.IsEqual(typed));
    ASSERT_TRUE(typed.SetDefaultKeyIndex(1));
    EXPECT_FALSE(generated.IsEqual(typed));
}

TEST(CNICProfilePrivacyTest, AuthenticationModeIsOpenWithoutKeys)
{
    CNICProfilePrivacy privacy;
    // Mode 3 is refused. Shared key is accepted but stays effectively open until a key is defined.
    EXPECT_FALSE(privacy.SetAuthenticationMode(3));
    EXPECT_TRUE(privacy.SetAuthenticationMode(CNICProfilePrivacy::kAuthSharedKey));
    EXPECT_EQ(privacy.GetEffectiveAuthenticationMode(), CNICProfilePrivacy::kAuthOpen);
    ASSERT_TRUE(privacy.SetKeyText(0, kKeyTypeHex, "0123456789"));
    EXPECT_EQ(privacy.GetEffectiveAuthenticationMode(), CNICProfilePrivacy::kAuthSharedKey);
}

class CNICProfilePrivacyStoreTest : public testing::Test {
protected:
    TempMachineRoot root;
};

TEST_F(CNICProfilePrivacyStoreTest, WithoutKeysNothingIsWritten)
{
    CNICProfilePrivacy privacy;
    ASSERT_TRUE(privacy.SetAuthenticationMode(CNICProfilePrivacy::kAuthSharedKey));
    // Save succeeds with no keys, yet it creates no registry key at all.
    EXPECT_TRUE(privacy.Save(kKeyPath));
    EXPECT_FALSE(StoredValueProbe(kKeyPath).KeyExists());
}

TEST_F(CNICProfilePrivacyStoreTest, KeysAreStoredProtectedAndReload)
{
    CNICProfilePrivacy privacy;
    ASSERT_TRUE(privacy.SetKeyText(0, kKeyTypeHex, "A1B2C3D4E5"));
    ASSERT_TRUE(privacy.SetKeyText(3, kKeyTypeCharacters, "thirteen char"));
    ASSERT_TRUE(privacy.SetDefaultKeyIndex(3));
    ASSERT_TRUE(privacy.SetAuthenticationMode(CNICProfilePrivacy::kAuthSharedKey));
    ASSERT_TRUE(privacy.Save(kKeyPath));

    StoredValueProbe stored(kKeyPath);
    // DefaultKeyID and AuthenticationMode come first, then a value and a type for each defined key
    // only. Key text is written protected and types are written as plain numbers.
    EXPECT_EQ(stored.Names(), (std::vector<std::string>{"DefaultKeyID", "AuthenticationMode", "Key0", "Key0Type",
                                                         "Key3", "Key3Type"}));
    EXPECT_TRUE(IsProtectedForm(stored.Text("Key0")));
    EXPECT_EQ(UnprotectSecret(stored.Text("Key0")), "A1B2C3D4E5");
    EXPECT_EQ(UnprotectSecret(stored.Text("Key3")), "thirteen char");
    EXPECT_EQ(stored.Number("Key3Type"), kKeyTypeCharacters);
    EXPECT_EQ(stored.Number("DefaultKeyID"), 3);

    CNICProfilePrivacy loaded;
    ASSERT_TRUE(loaded.Load(kKeyPath));
    EXPECT_TRUE(loaded.IsEqual(privacy));
    EXPECT_EQ(KeyText(loaded, 3), "thirteen char");
}

TEST_F(CNICProfilePrivacyStoreTest, PassphraseIsStoredProtectedInsteadOfKeys)
{
    CNICProfilePrivacy privacy;
    ASSERT_TRUE(privacy.SetPassphrase("MyWirelessPassphrase", 40));
    ASSERT_TRUE(privacy.Save(kKeyPath));

    StoredValueProbe stored(kKeyPath);
    // With a passphrase, the passphrase and its bit size are written instead of Key values.
    EXPECT_EQ(stored.Names(),
              (std::vector<std::string>{"DefaultKeyID", "AuthenticationMode", "PassPhrass", "PassPhrassKeyBitSize"}));
    EXPECT_TRUE(IsProtectedForm(stored.Text("PassPhrass")));
    EXPECT_EQ(UnprotectSecret(stored.Text("PassPhrass")), "MyWirelessPassphrase");

    CNICProfilePrivacy loaded;
    ASSERT_TRUE(loaded.Load(kKeyPath));
    EXPECT_TRUE(loaded.IsEqual(privacy));
    std::string text;
    EXPECT_EQ(loaded.GetPassphrase(text), 40);
    EXPECT_EQ(text, "MyWirelessPassphrase");
}

TEST_F(CNICProfilePrivacyStoreTest, PlainTextValuesOfAnOlderStoreLoad)
{
    // Plain text that is not in protected form is read as it stands, and Key1's lowercase hex
    // reads back upper-cased.
    StoredValueProbe(kKeyPath, StoredValueProbe::ForWriting)
        .Put("DefaultKeyID", 1)
        .Put("AuthenticationMode", 7) // taken as it stands
        .Put("Key1", "0a0b0c0d0e")
        .Put("Key1Type", 0)
        .Put("Key2", "abcde")
        .Put("Key2Type", 5) // any non-zero type reads as characters
        .Put("Key3", "0a0b0c0d0e"); // no type: not read
    CNICProfilePrivacy loaded;
    ASSERT_TRUE(loaded.Load(kKeyPath));
    EXPECT_EQ(KeyText(loaded, 1), "0A0B0C0D0E");
    std::int32_t keyType = -1;
    std::string text;
    EXPECT_TRUE(loaded.GetKeyText(2, keyType, text));
    EXPECT_EQ(keyType, kKeyTypeCharacters);
    EXPECT_FALSE(loaded.IsKeyDefined(3));
    EXPECT_EQ(loaded.GetDefaultKeyIndex(), 1);
    EXPECT_EQ(loaded.GetAuthenticationMode(), 7);
}

TEST_F(CNICProfilePrivacyStoreTest, PlainPassphraseMakesTheKeysAgain)
{
    StoredValueProbe(kKeyPath, StoredValueProbe::ForWriting)
        .Put("DefaultKeyID", 9) // not a defined key: entry 0 stays the default
        .Put("PassPhrass", "MyWirelessPassphrase")
        .Put("PassPhrassKeyBitSize", 104);
    CNICProfilePrivacy loaded;
    ASSERT_TRUE(loaded.Load(kKeyPath));
    // Keys are generated again from the plain passphrase at the stored bit size.
    EXPECT_EQ(KeyText(loaded, 2), GenerateWepKeyDigits("MyWirelessPassphrase", 104));
    EXPECT_EQ(loaded.GetDefaultKeyIndex(), 0);
}

TEST_F(CNICProfilePrivacyStoreTest, WithoutDefaultKeyIdNothingIsRead)
{
    // Without DefaultKeyID, Load succeeds but reads no keys. A missing key path makes Load fail.
    StoredValueProbe(kKeyPath, StoredValueProbe::ForWriting).Put("Key0", "0123456789").Put("Key0Type", 0);
    CNICProfilePrivacy loaded;
    EXPECT_TRUE(loaded.Load(kKeyPath));
    EXPECT_FALSE(loaded.IsAnyKeyDefined());
    EXPECT_FALSE(loaded.Load("\\Software\\Test\\Missing"));
}

} // namespace
