/*
 * Tests CNICProfileWPA, a wireless security profile made of a key method (WPA type), WPA and
 * 802.1X flags, a PSK passphrase, a unique key and per-method credentials. The first tests work in
 * memory: setter rules, how changing the method clears the passphrase, IsValid per method, and the
 * unique key record image. The store tests then Save a profile under a key path and read the
 * written values back through StoredValueProbe, or write raw values with the probe and Load them.
 * WpaPsk and Peap build valid starting profiles that each test changes, so the order of setter
 * calls inside them matters.
 */
#include "profiles/CNICProfileWPA.h"

#include "StoredValueProbe.h"
#include "TempMachineRoot.h"
#include "profiles/SecretProtection.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The leading backslash makes the path absolute under the root; store tests append a running
// profile number so each case writes its own key.
const std::string kKeyPath = "\\Software\\Test\\Profile";
// Sixty-four hex digits, the one length at which SetPskPassphrase takes the text as a hex key
// (PskIsHex true) rather than as a passphrase.
const std::string kHex64(64, 'a');

// The Settings page's WPA-PSK choice.
CNICProfileWPA WpaPsk(const std::string& passphrase)
{
    CNICProfileWPA wpa;
    wpa.IsWPAEnabled = 1;
    wpa.SetWpaAuthenticationMode(CNICProfileWPA::kAuthWpaPsk);
    // The key method survives a load only alongside a set flag (see
    // MethodThatContradictsTheFlagsIsDropped), so both flags are on here.
    wpa.Is8021XEnabled = 1;
    wpa.SetWpaType(CNICProfileWPA::kWpaTypePsk);
    wpa.SetWpaEncryptionStatus(CNICProfileWPA::kEncryptionTkip);
    // Set after SetWpaType, because a change of method clears the passphrase (see
    // PskPassphraseSurvivesOnlyWhileTheMethodIsPsk).
    wpa.SetPskPassphrase(passphrase);
    return wpa;
}

// Fills every PEAP credential so that round trips and the per-method write lists have something to
// store.
CNICProfileWPA Peap(const std::string& user, const std::string& password)
{
    CNICProfileWPA wpa;
    wpa.Is8021XEnabled = 1;
    wpa.SetWpaType(CNICProfileWPA::kWpaTypePeap);
    wpa.UserName = user;
    wpa.WPAPassword = password;
    wpa.CAName = "Root CA";
    wpa.DomainName = "CORP";
    wpa.LoginName = "outer";
    // Zero differs from the 1 that a load gives when the value is absent (see
    // PlainTextSecretsOfAnOlderStoreLoad), so the IsEqual round trip shows that the stored 0 comes
    // back.
    wpa.WPAVerifyCertAuth = 0;
    return wpa;
}

// Accepted lengths are 8 to 63 characters of any text, or exactly 64 hex digits; 64 characters
// ending in 'g' or 65 hex digits are refused.
TEST(CNICProfileWPATest, PskPassphraseIsEightToSixtyThreeCharactersOrSixtyFourDigits)
{
    const std::pair<std::string, int> cases[] = {
        // passphrase, PskIsHex when accepted or -1 when refused
        {std::string(7, 'x'), -1},
        {std::string(8, 'x'), 0},
        {std::string(63, 'x'), 0},
        {kHex64, 1},
        {std::string(63, 'a') + "g", -1},
        {std::string(65, 'a'), -1},
    };
    for (const auto& [passphrase, pskIsHex] : cases) {
        // Each case starts from "previous", so a refused passphrase must leave that text, with its
        // length of 8 and PskIsHex false, in place.
        CNICProfileWPA wpa = WpaPsk("previous");
        const bool accepted = pskIsHex >= 0;
        EXPECT_EQ(wpa.SetPskPassphrase(passphrase), accepted) << passphrase;
        std::string text;
        EXPECT_TRUE(wpa.GetPskPassphrase(text));
        EXPECT_EQ(text, accepted ? passphrase : "previous");
        // The reported length follows whatever text is kept, accepted or not.
        EXPECT_EQ(wpa.GetPskLength(), static_cast<std::int32_t>(text.size()));
        EXPECT_EQ(wpa.GetPskIsHex(), pskIsHex == 1) << passphrase;
    }
}

// Leaving PSK hides the passphrase, and coming back to PSK yields an empty one, which IsValid
// rejects.
TEST(CNICProfileWPATest, PskPassphraseSurvivesOnlyWhileTheMethodIsPsk)
{
    CNICProfileWPA wpa = WpaPsk("passphrase");
    ASSERT_TRUE(wpa.SetWpaType(CNICProfileWPA::kWpaTypePeap));
    std::string text;
    EXPECT_FALSE(wpa.GetPskPassphrase(text));
    ASSERT_TRUE(wpa.SetWpaType(CNICProfileWPA::kWpaTypePsk)); // leaving PEAP forgets the text
    EXPECT_TRUE(wpa.GetPskPassphrase(text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(wpa.IsValid());

    CNICProfileWPA refused = WpaPsk("passphrase");
    ASSERT_TRUE(refused.SetWpaType(CNICProfileWPA::kWpaTypeTls));
    EXPECT_FALSE(refused.SetWpaType(8)); // refused, yet the passphrase is gone
    // A refused SetWpaType keeps the method that was already set.
    EXPECT_EQ(refused.GetWpaType(), CNICProfileWPA::kWpaTypeTls);
}

TEST(CNICProfileWPATest, ValidityFollowsTheKeyMethod)
{
    struct Case {
        const char* what;
        CNICProfileWPA wpa;
        bool valid;
    };
    // A profile with no method and no flags counts as valid.
    CNICProfileWPA none;
    CNICProfileWPA wpaWithoutMethod;
    wpaWithoutMethod.IsWPAEnabled = 1;
    CNICProfileWPA tls;
    tls.Is8021XEnabled = 1;
    tls.SetWpaType(CNICProfileWPA::kWpaTypeTls);
    // TLS is valid only once LoginName is filled, so this copy differs from tls in that field
    // alone.
    CNICProfileWPA tlsWithLogin = tls;
    tlsWithLogin.LoginName = "outer";
    // Built by Peap with an empty password; switching the method to LEAP keeps that empty password
    // and makes the profile invalid.
    CNICProfileWPA leap = Peap("user", "");
    leap.SetWpaType(CNICProfileWPA::kWpaTypeLeap);
    CNICProfileWPA peapWithout8021X = Peap("user", "password");
    peapWithout8021X.Is8021XEnabled = 0;
    CNICProfileWPA uniqueKeyUndefined;
    // Even with empty text this call turns the unique key on, and a unique key with no material is
    // invalid.
    uniqueKeyUndefined.SetUniqueKey(kKeyTypeHex, "");
    const Case cases[] = {
        {"no method", none, true},
        {"WPA without method", wpaWithoutMethod, false},
        {"TLS without login", tls, false},
        {"TLS", tlsWithLogin, true},
        {"LEAP without password", leap, false},
        {"PEAP", Peap("user", "password"), true},
        {"PEAP without 802.1X", peapWithout8021X, false},
        {"PSK", WpaPsk("passphrase"), true},
        {"unique key on but empty", uniqueKeyUndefined, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.wpa.IsValid(), c.valid) << c.what;
}

// GetUniqueKeyRecord fails until a unique key is set, then returns a pointer to a fixed 72-byte
// record whose length field reads 26. "0102030405" is five hex bytes, so KeyLength is 5 and the
// key material is 01 to 05; every byte not set in expected must stay zero.
TEST(CNICProfileWPATest, UniqueKeyRecordIsTheNdisKeyImage)
{
    CNICProfileWPA wpa;
    const std::uint8_t* record = nullptr;
    std::uint32_t length = 0;
    EXPECT_FALSE(wpa.GetUniqueKeyRecord(record, length));
    ASSERT_TRUE(wpa.SetUniqueKey(kKeyTypeHex, "0102030405"));
    EXPECT_TRUE(wpa.IsUniqueKeyDefined());
    ASSERT_TRUE(wpa.GetUniqueKeyRecord(record, length));
    EXPECT_EQ(length, 26u);
    std::vector<std::uint8_t> expected(72, 0);
    expected[0] = 26;                                  // Length
    expected[7] = 0x80;                                // KeyIndex 0, transmit key
    expected[8] = 5;                                   // KeyLength
    for (int i = 12; i < 18; ++i)
        expected[i] = 0xFF;                            // BSSID: broadcast; KeyRSC at 20 stays 0
    for (int i = 0; i < 5; ++i)
        expected[28 + i] = static_cast<std::uint8_t>(i + 1); // KeyMaterial
    // Compares all 72 bytes from the pointer, so the record must be at least that long, even
    // though the returned length is 26.
    EXPECT_EQ(std::vector<std::uint8_t>(record, record + 72), expected);

    ASSERT_TRUE(wpa.SetKey(1, kKeyTypeHex, "0102030405"));
    EXPECT_FALSE(wpa.IsUniqueKeyDefined()); // a plain key turns the unique key off
    EXPECT_TRUE(wpa.IsKeyDefined(1));
    // Index 1 was accepted above, while index 4 is refused.
    EXPECT_FALSE(wpa.SetKey(4, kKeyTypeHex, "0102030405"));
}

// root is constructed before each test body runs, so every Save, Load and probe in these tests
// works within the root it sets up.
class CNICProfileWPAStoreTest : public testing::Test {
protected:
    TempMachineRoot root;
};

// Saves a PEAP profile with a password, a text PSK and a hex PSK, each under its own key; every
// secret that was written must be stored in protected form that differs from its unprotected text,
// and Load must rebuild an equal profile.
TEST_F(CNICProfileWPAStoreTest, SecretsAreStoredProtectedAndReload)
{
    int profileNumber = 0;
    std::string keyPath;
    for (const CNICProfileWPA& wpa : {Peap("user", "Pa55word"), WpaPsk("correct horse"), WpaPsk(kHex64)}) {
        keyPath = kKeyPath + std::to_string(++profileNumber);
        ASSERT_TRUE(wpa.Save(keyPath));
        StoredValueProbe stored(keyPath);
        // Only values that are present are checked: PEAP writes no passphrase and PSK writes no
        // password.
        for (const char* secret : {"WPAPassword", "WPAPSKPassphrase"}) {
            if (stored.Has(secret)) {
                EXPECT_TRUE(IsProtectedForm(stored.Text(secret))) << secret;
                EXPECT_NE(UnprotectSecret(stored.Text(secret)), stored.Text(secret));
            }
        }
        CNICProfileWPA loaded;
        ASSERT_TRUE(loaded.Load(keyPath));
        EXPECT_TRUE(loaded.IsEqual(wpa));
    }
    // keyPath still names the last profile saved, the 64-digit one, so this load checks that the
    // hex flag is rebuilt from the stored passphrase.
    CNICProfileWPA hex;
    ASSERT_TRUE(hex.Load(keyPath));
    EXPECT_TRUE(hex.GetPskIsHex());
}

TEST_F(CNICProfileWPAStoreTest, InvalidSettingsWriteNothing)
{
    // An empty PEAP password makes the profile invalid, and Save refuses it before creating the
    // key.
    EXPECT_FALSE(Peap("user", "").Save(kKeyPath));
    EXPECT_FALSE(StoredValueProbe(kKeyPath).KeyExists());
}

// Every credential filled in; only those of the key method are written, in
// the order of the method's list, after the six values every save writes.
TEST_F(CNICProfileWPAStoreTest, EachKeyMethodWritesItsCredentialsOnly)
{
    const std::vector<std::string> header = {"WPAType",         "IsWPAEnabled",        "Is8021XEnabled",
                                             "WPAUseUniqueKey", "WPAEncryptionStatus", "WPAAuthenticationMode"};
    struct Case {
        std::int32_t method;
        bool wpa;
        std::vector<std::string> credentials;
    };
    // With WPA on, method 7 writes the passphrase; without WPA it writes the unique key instead,
    // and the passphrase is then left out.
    const Case kCases[] = {
        {1, false, {"User Name", "WPAPassword"}},
        {2, false, {}},
        {3, false, {"CA Name", "Domain Name", "Login Name", "User Name", "WPAPassword", "WPAVerifyCertAuth"}},
        {4, false, {"Certificate Name", "CA Name", "Domain Name", "Login Name", "WPAVerifyCertAuth"}},
        {5, false, {"CA Name", "Domain Name", "Login Name", "User Name", "WPAPassword", "WPAVerifyCertAuth"}},
        {6, false, {"User Name", "WPAPassword"}},
        {7, true, {"WPAPSKPassphrase"}},
        {7, false, {"WPAUniqueKey"}},
    };
    int profileNumber = 0;
    for (const Case& c : kCases) {
        CNICProfileWPA wpa = Peap("user", "password");
        wpa.CertificateName = "client";
        wpa.IsWPAEnabled = c.wpa;
        ASSERT_TRUE(wpa.SetWpaType(c.method));
        // Set after SetWpaType, which would otherwise clear it.
        ASSERT_TRUE(wpa.SetPskPassphrase("correct horse"));
        if (!c.wpa) {
            ASSERT_TRUE(wpa.SetUniqueKey(kKeyTypeHex, "0102030405"));
        }
        const std::string keyPath = kKeyPath + std::to_string(++profileNumber);
        ASSERT_TRUE(wpa.Save(keyPath)) << c.method;
        std::vector<std::string> expected = header;
        expected.insert(expected.end(), c.credentials.begin(), c.credentials.end());
        // Names() returns names in write order, so the vector comparison checks both which values
        // were written and their order.
        EXPECT_EQ(StoredValueProbe(keyPath).Names(), expected) << c.method << (c.wpa ? " with WPA" : "");
    }
}

TEST_F(CNICProfileWPAStoreTest, UniqueKeyComesBackWithItsKeyType)
{
    // One key given as 13 characters and one as 26 hex digits; each must come back with its own
    // key type.
    for (const auto& [keyType, text] : {std::pair{kKeyTypeCharacters, std::string("thirteen char")},
                                        std::pair{kKeyTypeHex, std::string(26, 'A')}}) {
        // Without WPA the PSK method writes the unique key, yet counts as
        // valid only with a PSK passphrase (which is then not written).
        CNICProfileWPA wpa;
        wpa.Is8021XEnabled = 1;
        ASSERT_TRUE(wpa.SetWpaType(CNICProfileWPA::kWpaTypePsk));
        ASSERT_TRUE(wpa.SetPskPassphrase("passphrase"));
        ASSERT_TRUE(wpa.SetUniqueKey(keyType, text));
        ASSERT_TRUE(wpa.Save(kKeyPath));
        EXPECT_FALSE(StoredValueProbe(kKeyPath).Has("WPAPSKPassphrase"));
        const std::string stored = StoredValueProbe(kKeyPath).Text("WPAUniqueKey");
        // The unique key is a secret, so it is stored in protected form like the password and the
        // passphrase.
        EXPECT_TRUE(IsProtectedForm(stored));

        CNICProfileWPA loaded;
        ASSERT_TRUE(loaded.Load(kKeyPath));
        std::int32_t loadedType = -1;
        std::string loadedText;
        ASSERT_TRUE(loaded.GetUniqueKeyText(loadedType, loadedText));
        EXPECT_EQ(loadedType, keyType);
        EXPECT_EQ(loadedText, text);
    }
}

// Values written by hand in plain form, as an older store holds them; Load must take the
// unprotected password as it stands.
TEST_F(CNICProfileWPAStoreTest, PlainTextSecretsOfAnOlderStoreLoad)
{
    StoredValueProbe(kKeyPath, StoredValueProbe::ForWriting)
        .Put("WPAType", CNICProfileWPA::kWpaTypeTtls)
        .Put("Is8021XEnabled", 3) // any non-zero flag reads as 1
        .Put("WPAEncryptionStatus", 42) // taken as it stands
        .Put("User Name", "user")
        .Put("WPAPassword", "plain password");
    CNICProfileWPA loaded;
    ASSERT_TRUE(loaded.Load(kKeyPath));
    EXPECT_EQ(loaded.GetWpaType(), CNICProfileWPA::kWpaTypeTtls);
    EXPECT_EQ(loaded.Is8021XEnabled, 1);
    EXPECT_EQ(loaded.GetWpaEncryptionStatus(), 42);
    EXPECT_EQ(loaded.WPAPassword, "plain password");
    // Never written above, so this shows the value a load gives when it is absent.
    EXPECT_EQ(loaded.WPAVerifyCertAuth, 1);
}

// Load still succeeds, but drops a method that no flag allows. Both flags 0 with PSK gives no
// method. 802.1X on with no method reads 802.1X back as 0. PEAP with 802.1X on is kept as written.
TEST_F(CNICProfileWPAStoreTest, MethodThatContradictsTheFlagsIsDropped)
{
    struct Case {
        std::int32_t isWpaEnabled, is8021XEnabled, wpaType;
        std::int32_t loadedType, loaded8021X;
    };
    const Case cases[] = {
        {0, 0, CNICProfileWPA::kWpaTypePsk, CNICProfileWPA::kWpaTypeNone, 0},
        {0, 1, CNICProfileWPA::kWpaTypeNone, CNICProfileWPA::kWpaTypeNone, 0},
        {0, 1, CNICProfileWPA::kWpaTypePeap, CNICProfileWPA::kWpaTypePeap, 1},
    };
    for (const Case& c : cases) {
        StoredValueProbe(kKeyPath, StoredValueProbe::ForWriting)
            .Put("IsWPAEnabled", c.isWpaEnabled)
            .Put("Is8021XEnabled", c.is8021XEnabled)
            .Put("WPAType", c.wpaType);
        CNICProfileWPA loaded;
        EXPECT_TRUE(loaded.Load(kKeyPath));
        EXPECT_EQ(loaded.GetWpaType(), c.loadedType) << c.wpaType;
        EXPECT_EQ(loaded.Is8021XEnabled, c.loaded8021X) << c.wpaType;
    }
}

TEST_F(CNICProfileWPAStoreTest, LoadStopsAtAMissingEssentialValue)
{
    StoredValueProbe(kKeyPath, StoredValueProbe::ForWriting).Put("IsWPAEnabled", 1);
    CNICProfileWPA loaded;
    EXPECT_FALSE(loaded.Load(kKeyPath));
    // Fields read before the failure keep their loaded values, so a failed Load can leave the
    // profile partly changed.
    EXPECT_EQ(loaded.IsWPAEnabled, 1); // read before the stop

    StoredValueProbe(kKeyPath, StoredValueProbe::ForWriting).Put("WPAType", 9);
    EXPECT_FALSE(loaded.Load(kKeyPath));

    StoredValueProbe(kKeyPath, StoredValueProbe::ForWriting).Put("WPAType", 0).Put("WPAUseUniqueKey", 1);
    EXPECT_FALSE(loaded.Load(kKeyPath));
}

// Saves PEAP, then TLS, to the same adapter key under HKEY_LOCAL_MACHINE. The second save must
// remove the PEAP-only values, keep TLS's certificate name and load back as an equal profile.
TEST_F(CNICProfileWPAStoreTest, AdapterKeyKeepsNoCredentialsOfAnEarlierMethod)
{
    const std::string adapterKey = "\\SYSTEM\\Adapter\\0001";
    ASSERT_TRUE(Peap("user", "password").SaveToAdapterKey(adapterKey));
    CNICProfileWPA tls;
    tls.Is8021XEnabled = 1;
    tls.SetWpaType(CNICProfileWPA::kWpaTypeTls);
    tls.CertificateName = "client";
    ASSERT_TRUE(tls.SaveToAdapterKey(adapterKey));

    StoredValueProbe stored(adapterKey, StoredValueProbe::ForReading, HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(stored.Has("User Name"));
    EXPECT_FALSE(stored.Has("WPAPassword"));
    EXPECT_EQ(stored.Text("Certificate Name"), "client");
    EXPECT_FALSE(StoredValueProbe(adapterKey).KeyExists()); // nothing under the current user

    CNICProfileWPA loaded;
    ASSERT_TRUE(loaded.LoadFromAdapterKey(adapterKey));
    EXPECT_TRUE(loaded.IsEqual(tls));
}

} // namespace
