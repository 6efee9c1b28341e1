/*
 * Tests for CNICProfile: how Reset fills settings from the NIC type, which fields IsEqual weighs,
 * and how Save and Load move a profile through a registry key. ProfileForNicType resets a fresh
 * profile under a given type. RichProfile moves every part away from its defaults, so resets and
 * round trips show real changes. The store tests share a fixture whose TempMachineRoot member
 * lives for one test, and whose TearDown clears the key phrase source so a source set by one test
 * cannot reach the next. StoredValueProbe reads or plants raw values under a key, so tests can
 * compare what Save wrote or hand Load a record built by hand.
 */
#include "profiles/CNICProfile.h"

#include "Mx10Profile.h"
#include "StoredValueProbe.h"
#include "TempMachineRoot.h"
#include "profiles/IPAddress.h"
#include "profiles/SecretProtection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

const std::string kKeyPath = "\\Software\\Test\\Profile";

// NICType is set before Reset because Reset picks ranges and thresholds by the current type, so
// the returned figures match the type asked for.
CNICProfile ProfileForNicType(std::int32_t nicType)
{
    CNICProfile profile;
    profile.NICType = nicType;
    profile.Reset();
    return profile;
}

VexaIPAndMask AddressAndMask(const char* address, const char* netmask)
{
    return {ParseDottedAddress(address), ParseDottedAddress(netmask)};
}

// Every part away from its defaults.
CNICProfile RichProfile()
{
    // Starts from the type 6 defaults, the type the store tests load under, so a loaded copy gets
    // the same ranges.
    CNICProfile profile = ProfileForNicType(6);
    profile.ProfileName = "Office";
    profile.SSID = "corp-net";
    profile.IsChecked = 0;
    profile.NetworkMode = CNICProfile::kAdHoc;
    profile.NetworkTypesDesired = 0x0C;
    profile.StartAdhocNetworkType = 0x04;
    profile.DSChannel = 11;
    profile.TXRate = 22;
    profile.TXPower = 50;
    profile.PowerMode = 2;
    profile.FragmentThreshold = 1500;
    profile.RTSThreshold = 500;
    profile.Preamble = 0;
    profile.OutDoorEnable = 1;
    profile.UsePrivacy = 1;
    profile.Contentination = 3;
    profile.Compression = 0;
    profile.DirectLink = 1;
    profile.PiggyBack = 1;
    // Key 1 is both filled and made the default, so the privacy part has a defined key that is
    // stored as Key1 and looked up again by later tests.
    profile.SetKeyText(1, kKeyTypeHex, "0123456789ABCDEF0123456789");
    profile.SetDefaultKeyIndex(1);
    UseWpaPsk(profile, "correct horse battery", CNICProfileWPA::kEncryptionAes);
    profile.Enabled = 1;
    profile.DHCP = 0;
    // Two addresses with different masks, so the IP part writes more than one list entry.
    profile.Addresses = {AddressAndMask("192.168.1.5", "255.255.255.0"), AddressAndMask("10.1.2.3", "255.255.0.0")};
    profile.Gateways = {ParseDottedAddress("192.168.1.1")};
    profile.DnsServers = {ParseDottedAddress("192.168.1.2"), ParseDottedAddress("8.8.8.8")};
    return profile;
}

// Takes the vector by value and sorts the copy, so name lists can be compared whatever order the
// probe returns them in.
std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// The figures a reset sets by NIC type, in table order: NitroTime max, min and
// value; fragmentation max, min and threshold; RTS max, min and threshold;
// Preamble; StartAdhocNetworkType.
using TypeFigures = std::array<std::int32_t, 11>;

// Packs the eleven type-dependent figures in TypeFigures order, so one EXPECT_EQ compares a whole
// table row.
TypeFigures FiguresOf(const CNICProfile& p)
{
    return {p.NitroTimeMax, p.NitroTimeMin, p.NitroTime, p.FragmentThresholdMax, p.FragmentThresholdMin,
            p.FragmentThreshold, p.RTSThresholdMax, p.RTSThresholdMin, p.RTSThreshold, p.Preamble,
            p.StartAdhocNetworkType};
}

// Each row starts from another type's defaults with its settings moved away,
// so every figure has to be set by the reset itself.
TEST(CNICProfileTest, ResetAppliesTheDefaultsOfItsNicType)
{
    // Only row 5 has NitroTime figures (max 5000, value 650), and only row 7 sets
    // StartAdhocNetworkType, to 4. Row 2 has an RTS max and threshold of 2432, where rows 3 to 5
    // have 2347.
    const std::pair<std::int32_t, TypeFigures> rows[] = {
        {2, {0, 0, -1, 2346, 256, 2346, 2432, 0, 2432, 0, 0}},
        {3, {0, 0, -1, 2346, 256, 2346, 2347, 0, 2347, 0, 0}},
        {4, {0, 0, -1, 2346, 256, 2346, 2347, 0, 2347, 0, 0}},
        {5, {5000, 0, 650, 2346, 256, 2346, 2347, 0, 2347, 0, 0}},
        {6, {0, 0, -1, 2346, 256, 2346, 2346, 256, 2346, 1, 0}},
        {7, {0, 0, -1, 4096, 256, 4096, 4096, 0, 4096, 0, 4}},
    };
    for (const auto& [nicType, figures] : rows) {
        // Type 7 starts from type 5 and every other row starts from type 7, so no row begins with
        // its own defaults. For example, row 2 starts with a fragmentation max of 4096 and must
        // end with 2346.
        CNICProfile profile = ProfileForNicType(nicType == 7 ? 5 : 7);
        profile.NitroTime = 100;
        profile.FragmentThreshold = 1000;
        profile.RTSThreshold = 1000;
        profile.Preamble = 2;
        profile.StartAdhocNetworkType = 0x10;
        // The type changes after the figures are disturbed and before Reset, so Reset alone must
        // produce the row.
        profile.NICType = nicType;
        profile.Reset();
        EXPECT_EQ(FiguresOf(profile), figures) << "NIC type " << nicType;
    }
}

// Types without a row keep ranges and thresholds; a new profile (type 0) starts with none.
TEST(CNICProfileTest, ResetLeavesTheRangesOfOtherNicTypes)
{
    // These are the figures of row 5 above: a profile reset as type 5 and then reset under a type
    // with no row must keep them unchanged.
    const TypeFigures typeFive = {5000, 0, 650, 2346, 256, 2346, 2347, 0, 2347, 0, 0};
    for (const std::int32_t nicType : {0, 1, 8, 9, -1}) {
        CNICProfile profile = ProfileForNicType(5);
        profile.NICType = nicType;
        profile.Reset();
        EXPECT_EQ(FiguresOf(profile), typeFive) << "NIC type " << nicType;
    }
    // A default-constructed profile that was never reset has all eleven figures at zero.
    EXPECT_EQ(FiguresOf(CNICProfile()), TypeFigures{}) << "new profile";
}

// Whatever the type, a reset puts back the settings' defaults and keeps the profile's identity.
TEST(CNICProfileTest, ResetPutsBackTheCommonDefaults)
{
    CNICProfile profile = RichProfile();
    // Status is moved to associated to show that Reset keeps it, together with the name, SSID and
    // type.
    profile.Status = ProfileStatusAssociated;
    profile.TXRate = 22;
    profile.Reset();
    EXPECT_EQ(profile.IsChecked, 1);
    EXPECT_EQ(profile.NetworkMode, 1);
    EXPECT_EQ(profile.NetworkTypesDesired, 0);
    EXPECT_EQ(profile.DSChannel, 0);
    EXPECT_EQ(profile.TXRate, 0);
    EXPECT_EQ(profile.TXPower, 100);
    EXPECT_EQ(profile.PowerMode, 0);
    EXPECT_EQ(profile.OutDoorEnable, -1);
    EXPECT_EQ(profile.UsePrivacy, 0);
    EXPECT_EQ(profile.Compression, 1);
    EXPECT_EQ(profile.Contentination, 0);
    EXPECT_EQ(profile.DirectLink, 0);
    EXPECT_EQ(profile.PiggyBack, 0);
    EXPECT_EQ(profile.ProfileName, "Office");
    EXPECT_EQ(profile.SSID, "corp-net");
    EXPECT_EQ(profile.NICType, 6);
    EXPECT_EQ(profile.Status, ProfileStatusAssociated);
}

// Under type 9, which has no row, the ranges stay those of type 6 (an RTS minimum of 256) and
// FragmentThreshold keeps 1500. TXPower, the keys, the WPA type and Enabled still return to their
// defaults.
TEST(CNICProfileTest, ResetKeepsIdentityAndTheRangesOfAnUnknownModel)
{
    CNICProfile profile = RichProfile();
    profile.Status = ProfileStatusAssociated;
    profile.NICType = 9;
    profile.Reset();
    EXPECT_EQ(profile.ProfileName, "Office");
    EXPECT_EQ(profile.SSID, "corp-net");
    EXPECT_EQ(profile.Status, ProfileStatusAssociated);
    EXPECT_EQ(profile.RTSThresholdMin, 256);
    EXPECT_EQ(profile.FragmentThreshold, 1500);
    EXPECT_EQ(profile.TXPower, 100);
    EXPECT_FALSE(profile.IsAnyKeyDefined());
    EXPECT_EQ(profile.GetWpaType(), CNICProfileWPA::kWpaTypeNone);
    EXPECT_EQ(profile.Enabled, 0);
}

TEST(CNICProfileTest, EqualityComparesOnlyWhatCountsForTheSettings)
{
    // Each case holds a one-field change, the network mode the base profile uses, and whether
    // IsEqual should still find the two profiles equal.
    struct Case {
        const char* what;
        std::int32_t networkMode;
        void (*change)(CNICProfile&);
        bool equal;
    };
    constexpr std::int32_t infrastructure = CNICProfile::kInfrastructure;
    constexpr std::int32_t adHoc = CNICProfile::kAdHoc;
    // Status and the channel in infrastructure mode are ignored, while the channel in ad hoc
    // counts. A WEP key with privacy off and a WPA type with WPA off are ignored in the reset
    // profile. "Home" against "home" is unequal, so names compare case-sensitively.
    const Case cases[] = {
        {"status", infrastructure, [](CNICProfile& p) { p.Status = ProfileStatusInRange; }, true},
        {"channel, infrastructure", infrastructure, [](CNICProfile& p) { p.DSChannel = 6; }, true},
        {"channel, ad hoc", adHoc, [](CNICProfile& p) { p.DSChannel = 6; }, false},
        {"ad-hoc mode, ad hoc", adHoc, [](CNICProfile& p) { p.StartAdhocNetworkType = 0x08; }, false},
        {"WEP key, privacy off", infrastructure, [](CNICProfile& p) { p.SetKeyText(0, kKeyTypeHex, "0123456789"); }, true},
        {"WPA method, WPA off", infrastructure, [](CNICProfile& p) { p.SetWpaType(CNICProfileWPA::kWpaTypeTls); }, true},
        {"name case", infrastructure, [](CNICProfile& p) { p.ProfileName = "home"; }, false},
        {"model option", infrastructure, [](CNICProfile& p) { p.PiggyBack = 1; }, false},
        {"range", infrastructure, [](CNICProfile& p) { p.RTSThresholdMax = 4096; }, false},
        {"IP part", infrastructure, [](CNICProfile& p) { p.Enabled = 1; }, false},
    };
    for (const Case& c : cases) {
        CNICProfile base = ProfileForNicType(6);
        base.ProfileName = "Home";
        base.NetworkMode = c.networkMode;
        base.DSChannel = 1;
        CNICProfile changed = base;
        c.change(changed);
        EXPECT_EQ(base.IsEqual(changed), c.equal) << c.what;
        // operator!= is held to the same expectation, so it must stay the negation of IsEqual.
        EXPECT_EQ(base != changed, !c.equal) << c.what;
    }
}

TEST(CNICProfileTest, PrivacyAndWpaPartsCountWhenSwitchedOn)
{
    // RichProfile has privacy on and a PSK passphrase. Unlike in the reset profile above, a
    // different key or passphrase here makes the profiles unequal.
    CNICProfile base = RichProfile();
    CNICProfile otherKey = base;
    otherKey.SetKeyText(1, kKeyTypeHex, "FFFFFFFFFFFFFFFFFFFFFFFFFF");
    EXPECT_FALSE(base.IsEqual(otherKey));
    CNICProfile otherPassphrase = base;
    otherPassphrase.SetPskPassphrase("another passphrase");
    EXPECT_FALSE(base.IsEqual(otherPassphrase));
}

class CNICProfileStoreTest : public testing::Test {
protected:
    void TearDown() override { SetKeyPhraseSource(nullptr); }
    TempMachineRoot root;
};

// Every value name of a key with its text or number, to compare whole keys.
std::vector<std::string> StoredKey(const std::string& keyPath)
{
    // Each entry reads name=text#number and the entries are sorted by name, so two snapshots match
    // only when every value agrees in name, text and number.
    StoredValueProbe probe(keyPath);
    std::vector<std::string> values;
    for (const std::string& name : Sorted(probe.Names()))
        values.push_back(name + "=" + probe.Text(name) + "#" + std::to_string(probe.Number(name)));
    return values;
}

TEST_F(CNICProfileStoreTest, DefaultProfileWritesOnlyTheAlwaysWrittenValues)
{
    const CNICProfile profile = ProfileForNicType(6);
    ASSERT_TRUE(profile.Save(kKeyPath));
    // Names must match what Save writes character for character, spacing included. Only these
    // fifteen appear for a reset type 6 profile, so the other settings are not written.
    EXPECT_EQ(Sorted(StoredValueProbe(kKeyPath).Names()),
              Sorted({"DirectLink", "Compression ", "Contentination", "PiggyBack", "NICType", "FragmentThreshold",
                      "RTSThreshold", "Preamble", "NitroTime", "WPAType", "IsWPAEnabled", "Is8021XEnabled",
                      "WPAUseUniqueKey", "WPAEncryptionStatus", "WPAAuthenticationMode"}));
    // Loading into a reset type 6 profile supplies the unwritten values from its defaults, which
    // is why IsEqual holds.
    CNICProfile loaded = ProfileForNicType(6);
    ASSERT_TRUE(loaded.Load(kKeyPath));
    EXPECT_TRUE(loaded.IsEqual(profile));
}

TEST_F(CNICProfileStoreTest, EverySettingComesBack)
{
    const CNICProfile profile = RichProfile();
    ASSERT_TRUE(profile.Save(kKeyPath));
    CNICProfile loaded;
    loaded.NICType = 6; // the ranges come from the NIC type the record has
    ASSERT_TRUE(loaded.Load(kKeyPath));
    EXPECT_TRUE(loaded.IsEqual(profile));
    // The privacy and WPA parts are also compared through their own IsEqual, checking the key and
    // PSK data directly.
    EXPECT_TRUE(loaded.CNICProfilePrivacy::IsEqual(profile));
    EXPECT_TRUE(loaded.CNICProfileWPA::IsEqual(profile));
}

// Every value Save writes is listed under its stored name with its stored
// value (numbers in decimal, addresses dotted); secrets only marked.
TEST_F(CNICProfileStoreTest, ListingNamesEveryStoredValueWithItsValue)
{
    CNICProfile peap = RichProfile();
    // The second record turns WPA off and switches to PEAP with a user name, password and CA name,
    // so those values appear in a saved key as well.
    peap.IsWPAEnabled = 0;
    peap.SetWpaType(CNICProfileWPA::kWpaTypePeap);
    peap.UserName = "alice";
    peap.WPAPassword = "wonderland";
    peap.CAName = "Root CA";
    peap.WPAVerifyCertAuth = 0;
    const std::pair<std::string, CNICProfile> kProfiles[] = {{kKeyPath + "Psk", RichProfile()}, {kKeyPath + "Peap", peap}};
    for (const auto& [keyPath, profile] : kProfiles) {
        ASSERT_TRUE(profile.Save(keyPath));
        const ValueListing listing = profile.ListValues();
        StoredValueProbe probe(keyPath);
        for (const std::string& name : probe.Names()) {
            const auto listed = std::find_if(listing.begin(), listing.end(),
                                             [&](const ListedValue& value) { return value.name == name; });
            ASSERT_NE(listed, listing.end()) << name;
            // Secret entries are skipped because their listed text is only a marker, not the
            // stored value.
            if (listed->secret)
                continue;
            const std::int32_t number = probe.Number(name);
            // A listed text may match any of three readings: the stored text, the number in
            // decimal, or the number as a dotted address. For example, a stored 0xC0A80105 may be
            // listed as 192.168.1.5.
            const std::vector<std::string> forms = {probe.Text(name), std::to_string(number),
                                                    FormatDottedAddress(static_cast<std::uint32_t>(number))};
            EXPECT_NE(std::find(forms.begin(), forms.end(), listed->text), forms.end()) << name << "=" << listed->text;
        }
        for (const ListedValue& value : listing) {
            // Entries with these names must carry the secret flag; other entries may be secret or
            // not.
            const bool secret = value.name == "Key1" || value.name == "WPAPSKPassphrase" || value.name == "WPAPassword";
            EXPECT_TRUE(value.secret || !secret) << value.name;
        }
    }
}

TEST_F(CNICProfileStoreTest, LoadThroughAnyPartActsOnTheWholeProfile)
{
    ASSERT_TRUE(RichProfile().Save(kKeyPath));
    CNICProfile loaded = ProfileForNicType(6);
    // Load is called through a CNICProfileIPSetting reference, yet the SSID and key 1 arrive, so
    // the call reaches the whole profile's Load.
    CNICProfileIPSetting& ipPart = loaded;
    ASSERT_TRUE(ipPart.Load(kKeyPath));
    EXPECT_EQ(loaded.SSID, "corp-net");
    EXPECT_TRUE(loaded.IsKeyDefined(1));
}

TEST_F(CNICProfileStoreTest, LoadOfAMissingKeyChangesNothing)
{
    CNICProfile profile = RichProfile();
    // Nothing was saved under kKeyPath in this test, so Load fails and every field stays as
    // RichProfile set it.
    EXPECT_FALSE(profile.Load(kKeyPath));
    EXPECT_TRUE(profile.IsEqual(RichProfile()));
}

TEST_F(CNICProfileStoreTest, StoredNumbersAreTakenAsTheyStand)
{
    // Only these four values are planted; every other value is absent from the key.
    StoredValueProbe(kKeyPath, StoredValueProbe::ForWriting)
        .Put("IsChecked", 5)
        .Put("DSChannel", 0x1FF)
        .Put("NetworkMode", 7)
        .Put("NICType", 6);
    CNICProfile loaded;
    loaded.ProfileName = "stale";
    ASSERT_TRUE(loaded.Load(kKeyPath));
    // A stored 5 reads back as IsChecked 1. A stored 0x1FF keeps only its low byte as DSChannel,
    // 0xFF. NetworkMode keeps 7 as stored.
    EXPECT_EQ(loaded.IsChecked, 1);
    EXPECT_EQ(loaded.DSChannel, 0xFF);
    EXPECT_EQ(loaded.NetworkMode, 7);
    EXPECT_EQ(loaded.NICType, 6);
    // ProfileName was not stored, so Load clears the stale name instead of keeping it.
    EXPECT_EQ(loaded.ProfileName, "");
    EXPECT_EQ(loaded.FragmentThreshold, 0); // the defaults of the record's NIC type before the load
}

TEST_F(CNICProfileStoreTest, IpListsStoreMasksOnlyWhenTheyDifferFromTheClassMask)
{
    CNICProfile profile = ProfileForNicType(6);
    profile.Enabled = 1;
    profile.DHCP = 0;
    profile.Addresses = {AddressAndMask("192.168.1.5", "255.255.255.0"), AddressAndMask("192.168.1.6", "255.255.0.0")};
    profile.Gateways = {ParseDottedAddress("192.168.1.1"), ParseDottedAddress("192.168.1.254")};
    profile.DnsServers = {ParseDottedAddress("8.8.4.4")};
    ASSERT_TRUE(profile.Save(kKeyPath));

    StoredValueProbe stored(kKeyPath);
    EXPECT_FALSE(stored.Has("IPMask0"));
    EXPECT_EQ(static_cast<std::uint32_t>(stored.Number("IPMask1")), 0xFFFF0000u);
    EXPECT_EQ(static_cast<std::uint32_t>(stored.Number("IPAddress0")), 0xC0A80105u);
    EXPECT_EQ(static_cast<std::uint32_t>(stored.Number("Geteway1")), 0xC0A801FEu);
    EXPECT_EQ(static_cast<std::uint32_t>(stored.Number("DNS0")), 0x08080404u);
    EXPECT_EQ(stored.Number("DHCP"), 0);

    CNICProfile loaded = ProfileForNicType(6);
    ASSERT_TRUE(loaded.Load(kKeyPath));
    // A mask that was not written comes back from its address class, so the IP part compares equal
    // after the load.
    EXPECT_TRUE(loaded.CNICProfileIPSetting::IsEqual(profile));
}

TEST_F(CNICProfileStoreTest, IpWithDhcpWritesOnlyThatItIsEnabled)
{
    CNICProfile profile = ProfileForNicType(6);
    profile.Enabled = 1;
    profile.Addresses = {AddressAndMask("192.168.1.5", "255.255.255.0")};
    // Only the IP part is saved, and with DHCP at its reset value the address list is not written
    // at all.
    ASSERT_TRUE(profile.CNICProfileIPSetting::Save(kKeyPath));
    EXPECT_EQ(StoredValueProbe(kKeyPath).Names(), std::vector<std::string>{"IPSettingEnabled"});
}

TEST_F(CNICProfileStoreTest, IpListsEndAtTheirFirstGap)
{
    // IPAddress1 and Geteway0 are left out to make a gap in each of those lists.
    StoredValueProbe(kKeyPath, StoredValueProbe::ForWriting)
        .Put("IPSettingEnabled", 1)
        .Put("DHCP", 0)
        .Put("IPAddress0", static_cast<std::int32_t>(ParseDottedAddress("10.0.0.5")))
        .Put("IPAddress2", static_cast<std::int32_t>(ParseDottedAddress("10.0.0.6")))
        .Put("Geteway1", static_cast<std::int32_t>(ParseDottedAddress("10.0.0.1")))
        .Put("DNS0", static_cast<std::int32_t>(ParseDottedAddress("10.0.0.2")));
    CNICProfileIPSetting loaded;
    ASSERT_TRUE(loaded.Load(kKeyPath));
    EXPECT_EQ(loaded.Addresses, (std::vector<VexaIPAndMask>{AddressAndMask("10.0.0.5", "255.0.0.0")}));
    EXPECT_TRUE(loaded.Gateways.empty());
    EXPECT_EQ(loaded.DnsServers, std::vector<std::uint32_t>{ParseDottedAddress("10.0.0.2")});
}

} // namespace

namespace {

// Each secret a profile stores, made under another key phrase: Load names the
// value, and Save writes the key back as it was found, even after changes.
TEST_F(CNICProfileStoreTest, SecretThatDoesNotDecipherIsReportedAndKeptAsFound)
{
    CNICProfile wepPassphrase = ProfileForNicType(6);
    wepPassphrase.SetPassphrase("wep passphrase", 40);
    CNICProfile unique = ProfileForNicType(6);
    unique.SetWpaType(CNICProfileWPA::kWpaTypePsk);
    unique.SetPskPassphrase("unused passphrase");
    unique.SetUniqueKey(kKeyTypeCharacters, "thirteen char");
    CNICProfile leap = ProfileForNicType(6);
    leap.Is8021XEnabled = 1;
    leap.SetWpaType(CNICProfileWPA::kWpaTypeLeap);
    leap.UserName = "user";
    leap.WPAPassword = "leap password";
    const std::pair<CNICProfile, std::string> kCases[] = {
        {RichProfile(), "Key1"},
        {wepPassphrase, "PassPhrass"},
        {unique, "WPAUniqueKey"},
        {leap, "WPAPassword"},
    };
    for (const auto& [profile, valueName] : kCases) {
        // The source is cleared before each Save so every case is written under the same phrase.
        // It is then replaced by a different phrase before Load.
        SetKeyPhraseSource(nullptr);
        ASSERT_TRUE(profile.Save(kKeyPath));
        const std::vector<std::string> asSaved = StoredKey(kKeyPath);
        SetKeyPhraseSource([] { return std::string("a phrase set later"); });

        CNICProfile loaded = ProfileForNicType(6);
        ASSERT_TRUE(loaded.Load(kKeyPath));
        // The result tests as true only when a secret failed, and its valueName and fault say
        // which value failed and why.
        ASSERT_TRUE(loaded.GetUnreadableSecret()) << valueName;
        EXPECT_EQ(loaded.GetUnreadableSecret()->valueName, valueName);
        EXPECT_EQ(loaded.GetUnreadableSecret()->fault, SecretFault::DoesNotDecipher);

        loaded.SSID = "changed in memory";
        CRegistry registry;
        registry.SetRoot(HKEY_CURRENT_USER);
        // The key is deleted before Save so the snapshot shows only what Save wrote. The second
        // delete empties it for the next case.
        ASSERT_TRUE(registry.DeleteKey(kKeyPath));
        ASSERT_TRUE(loaded.Save(kKeyPath));
        EXPECT_EQ(StoredKey(kKeyPath), asSaved) << valueName;
        ASSERT_TRUE(registry.DeleteKey(kKeyPath));
    }
}

// A WEP key stored by hand as plain bytes that are not text could not be
// written back: Load reports it, and Save keeps the key as it was found
// instead of dropping the key.
TEST_F(CNICProfileStoreTest, PlainSecretThatIsNotTextIsReportedAndKeptAsFound)
{
    // Planted with privacy on, key 0 as the default, and a Key0 of type kKeyTypeCharacters whose
    // bytes are not text.
    StoredValueProbe(kKeyPath, StoredValueProbe::ForWriting)
        .Put("UsePrivacy", 1)
        .Put("DefaultKeyID", 0)
        .Put("Key0", "a\x9E\x9A" "de")
        .Put("Key0Type", kKeyTypeCharacters);
    const std::vector<std::string> asStored = StoredKey(kKeyPath);
    CNICProfile loaded = ProfileForNicType(6);
    ASSERT_TRUE(loaded.Load(kKeyPath));
    ASSERT_TRUE(loaded.GetUnreadableSecret());
    EXPECT_EQ(loaded.GetUnreadableSecret()->valueName, "Key0");
    EXPECT_EQ(loaded.GetUnreadableSecret()->fault, SecretFault::NotText);

    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.DeleteKey(kKeyPath));
    ASSERT_TRUE(loaded.Save(kKeyPath));
    EXPECT_EQ(StoredKey(kKeyPath), asStored);
}

TEST_F(CNICProfileStoreTest, ReadableSecretsLeaveNothingToReport)
{
    ASSERT_TRUE(RichProfile().Save(kKeyPath));
    CNICProfile loaded = ProfileForNicType(6);
    ASSERT_TRUE(loaded.Load(kKeyPath));
    EXPECT_FALSE(loaded.GetUnreadableSecret());
    // A plain-text secret, as written by hand, reads as itself.
    StoredValueProbe(kKeyPath, StoredValueProbe::ForWriting).Put("WPAPSKPassphrase", "typed by hand");
    ASSERT_TRUE(loaded.Load(kKeyPath));
    EXPECT_FALSE(loaded.GetUnreadableSecret());
    loaded.SSID = "changed";
    // With nothing unreadable, Save writes the profile from memory, so the changed SSID is stored.
    ASSERT_TRUE(loaded.Save(kKeyPath));
    EXPECT_EQ(StoredValueProbe(kKeyPath).Text("SSID"), "changed");
}

} // namespace
