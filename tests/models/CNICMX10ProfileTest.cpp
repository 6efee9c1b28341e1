// The MX-10 model applying a profile: the configuration block by version,
// enciphered WEP keys, the driver's registry parameters and reading them back.
// The block is read at the driver's byte offsets written out here, so that a
// wrong offset in the model fails these tests.
#include "Mx10Profile.h"
#include "models/Mx10Fixture.h"

#include "profiles/SecretProtection.h"

namespace {

using namespace mx10test;

// The little-endian 32-bit word of a configuration block at a byte offset.
std::uint32_t Word(const std::vector<std::uint8_t>& block, std::size_t at)
{
    return static_cast<std::uint32_t>(block.at(at)) | static_cast<std::uint32_t>(block.at(at + 1)) << 8 |
           static_cast<std::uint32_t>(block.at(at + 2)) << 16 | static_cast<std::uint32_t>(block.at(at + 3)) << 24;
}

std::string Text(const std::vector<std::uint8_t>& block, std::size_t at, std::size_t size)
{
    const auto first = block.begin() + static_cast<std::ptrdiff_t>(at);
    return std::string(first, first + static_cast<std::ptrdiff_t>(size));
}

class CNICMX10ProfileTest : public Mx10Fixture {
protected:
    static CNICProfile Profile() { return Mx10Profile("Home", "HomeNet"); }
    // Applies the profile once the connect window has passed; the block sent, if any.
    std::vector<std::uint8_t> Apply(CNICMX10& nic, const CNICProfile& profile)
    {
        clock.Advance(3000);
        blocks.clear();
        nic.SetWorkingProfile(profile, true);
        return blocks.empty() ? std::vector<std::uint8_t>{} : blocks.back();
    }
    std::string Value(const char* name) { return AdapterValue(name); }
    // The profile's key texts are kept in a subkey of the adapter key.
    static std::string KeyText(const char* name)
    {
        CRegistry registry;
        registry.SetRoot(HKEY_LOCAL_MACHINE);
        registry.OpenForRead("\\" + Key + "\\ProfileKeys");
        return registry.ReadText(name);
    }
};

TEST_F(CNICMX10ProfileTest, BlockSizeFollowsTheConfigurationVersion)
{
    const std::pair<std::uint32_t, std::size_t> cases[] = {{3, 440}, {4, 452}, {6, 508}, {7, 508}, {5, 0}, {2, 0}};
    for (const auto& [v, size] : cases) {
        version = v;
        CNICMX10 nic;
        ASSERT_TRUE(nic.Attach(&sink, Key));
        EXPECT_EQ(size, Apply(nic, Profile()).size()) << "version " << v;
    }
}

TEST_F(CNICMX10ProfileTest, BlockCarriesNetworkModeAndRadioSettings)
{
    CNICMX10 nic;
    ASSERT_TRUE(nic.Attach(&sink, Key));
    CNICProfile profile = Profile();
    profile.NetworkMode = CNICProfile::kAdHoc;
    profile.DSChannel = 6;
    profile.StartAdhocNetworkType = 0x04;
    profile.TXPower = 0x21; // 2.4 GHz level 1, 5 GHz level 2
    profile.PowerMode = 2;
    const std::vector<std::uint8_t> block = Apply(nic, profile);
    ASSERT_EQ(508u, block.size());
    EXPECT_EQ(6u, Word(block, 0));                                                // configuration version
    ASSERT_EQ(36u, nic.CardConfigurationId().size());
    EXPECT_EQ(nic.CardConfigurationId() + '\0', Text(block, 4, 37));             // card id and its terminator
    EXPECT_EQ(std::string("HomeNet") + std::string(25, '\0'), Text(block, 41, 32)); // network name
    EXPECT_EQ(7u, Word(block, 76));                                               // its length
    EXPECT_EQ(2u, Word(block, 80));                                               // ad hoc
    EXPECT_EQ(2u, Word(block, 84));                                               // power mode
    EXPECT_EQ(2u, Word(block, 336));                                              // always 2
    EXPECT_EQ(14u, Word(block, 340));                                             // transmit power, 2.4 GHz
    EXPECT_EQ(2437u << 16 | 3, Word(block, 348));                                 // ad-hoc channel, band g
    EXPECT_EQ(0x0Du, Word(block, 352));                                           // the adapter's own modes b, g and a
    EXPECT_EQ(1u, Word(block, 356));                                              // preamble
    EXPECT_EQ(17u, Word(block, 496));                                             // transmit power, 5 GHz
    EXPECT_EQ(191u, Word(block, 500));                                            // Super AG
    EXPECT_EQ(0, block[88]);                                                      // encryption off
}

TEST_F(CNICMX10ProfileTest, WepKeysAreSentEncipheredWithTheCardId)
{
    CNICMX10 nic;
    ASSERT_TRUE(nic.Attach(&sink, Key));
    CNICProfile profile = Profile();
    profile.UsePrivacy = 1;
    ASSERT_TRUE(profile.SetKeyText(0, 0, "0102030405"));
    ASSERT_TRUE(profile.SetKeyText(1, 1, "thirteen char"));
    ASSERT_TRUE(profile.SetDefaultKeyIndex(1));
    const std::vector<std::uint8_t> block = Apply(nic, profile);
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(1, block[88]);        // encryption on
    EXPECT_EQ(1u, Word(block, 92)); // default key
    const std::uint32_t plainLengths[] = {5, 13, 0, 0, 0};
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(plainLengths[k], Word(block, 176 + 4 * k)) << "key " << k;
    // Keys enciphered under the card id, 16 bytes a slot from offset 96.
    const std::string keys[] = {ProtectWithKey(nic.CardConfigurationId(), "0102030405", true),
                                ProtectWithKey(nic.CardConfigurationId(), "thirteen char", false)};
    ASSERT_EQ(16u, keys[0].size()); // 8 bytes
    ASSERT_EQ(32u, keys[1].size()); // 16 bytes
    for (std::size_t k = 0; k < 2; ++k)
        for (std::size_t i = 0; i < keys[k].size() / 2; ++i)
            EXPECT_EQ(std::stoi(keys[k].substr(2 * i, 2), nullptr, 16), block[96 + 16 * k + i]) << "key " << k;
    EXPECT_EQ(3u, Word(block, 444)); // authentication: automatic switch
}

TEST_F(CNICMX10ProfileTest, WpaPskBlock)
{
    CNICMX10 nic;
    ASSERT_TRUE(nic.Attach(&sink, Key));
    CNICProfile profile = Profile();
    ASSERT_TRUE(UseWpaPsk(profile, "correct horse", CNICProfileWPA::kEncryptionAes));
    const std::vector<std::uint8_t> block = Apply(nic, profile);
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(1, block[88]);         // encryption on
    EXPECT_EQ(1u, Word(block, 440)); // WPA on
    EXPECT_EQ(5u, Word(block, 444)); // WPA-PSK
    EXPECT_EQ(3u, Word(block, 448)); // AES
    EXPECT_EQ("5", Value("authType"));
    EXPECT_EQ("3", Value("EncryptionAlg"));
}

TEST_F(CNICMX10ProfileTest, DriverParametersRoundTripWithProtectedKeys)
{
    version = 4;
    CNICMX10 nic;
    ASSERT_TRUE(nic.Attach(&sink, Key));
    for (std::uint8_t power : {100, 50, 25, 12, 6}) {
        CNICProfile profile = Profile();
        profile.TXPower = power;
        profile.UsePrivacy = 1;
        ASSERT_TRUE(profile.SetKeyText(2, 0, "00112233445566778899AABBCC"));
        ASSERT_TRUE(profile.SetDefaultKeyIndex(2));
        profile.Preamble = 0;
        ASSERT_EQ(1, nic.PrepareProfile(profile));
        EXPECT_EQ(std::to_string(CNICMX10::TransmitPowerLevel(power)), Value("tpc"));
        EXPECT_NE("00112233445566778899AABBCC", KeyText("Key2")); // stored protected
        EXPECT_EQ("00112233445566778899AABBCC", UnprotectSecret(KeyText("Key2")));
        // The driver's own key, enciphered under the card id, is not overwritten
        // by the profile's text (registry names ignore case).
        EXPECT_EQ(ProtectWithKey(nic.CardConfigurationId(), "00112233445566778899AABBCC", true), Value("key2"));
        EXPECT_EQ("13", Value("keyLength2"));
        EXPECT_EQ("", Value("abolt"));

        CNICProfile back = Profile();
        nic.ReadDriverParameters(back, Key);
        EXPECT_EQ(power, back.TXPower);
        EXPECT_EQ(0, back.Preamble);
        EXPECT_EQ(2, back.GetDefaultKeyIndex());
        std::int32_t type = -1;
        std::string text;
        ASSERT_TRUE(back.GetKeyText(2, type, text));
        EXPECT_EQ("00112233445566778899AABBCC", text);
    }
}

// Each driver parameter as the profile gives it; "" for one deleted or never
// written. Version 7 first, so that nothing the version-6 case deletes is
// left over from it.
TEST_F(CNICMX10ProfileTest, DriverParametersFromTheProfile)
{
    CNICProfile adHocPsk = Profile();
    adHocPsk.NetworkMode = CNICProfile::kAdHoc;
    adHocPsk.DSChannel = 6;
    adHocPsk.StartAdhocNetworkType = 0x04;
    adHocPsk.NetworkTypesDesired = 0x06;
    adHocPsk.PowerMode = 5;
    adHocPsk.Preamble = 0;
    adHocPsk.TXPower = 0x35;
    adHocPsk.OutDoorEnable = 1;
    adHocPsk.IsWPAEnabled = 1;
    adHocPsk.Is8021XEnabled = 1;
    adHocPsk.SetWpaType(CNICProfileWPA::kWpaTypePsk);
    adHocPsk.SetPskPassphrase("correct horse");
    CNICProfile infrastructure = Profile();
    infrastructure.NetworkTypesDesired = 0x0C;
    infrastructure.PowerMode = 2;
    infrastructure.Preamble = 2;
    infrastructure.TXPower = 50;
    infrastructure.OutDoorEnable = -1;
    struct Case {
        std::uint32_t version;
        CNICProfile profile;
        std::vector<std::pair<const char*, std::string>> values;
    };
    const Case kCases[] = {
        {7, adHocPsk,
         {{"abolt", "255"}, {"ConfigurationName", "Home"}, {"ssid", "HomeNet"}, {"bssType", "2"}, {"NetBand", "12"},
          {"AdHocBand", "3"}, {"AdHocChannel", "2437"}, {"sleepMode", "0"}, {"shortPreamble", "0"}, {"tpc", "53"},
          {"OutDoorEnable", "1"}, {"privacyInvoked", "1"}, {"wpaEnabled", "1"}, {"authType", "5"},
          {"EncryptionAlg", "3"}}},
        {6, infrastructure,
         {{"abolt", "191"}, {"bssType", "1"}, {"NetBand", "9"}, {"AdHocBand", "0"}, {"AdHocChannel", ""},
          {"sleepMode", "2"}, {"shortPreamble", "1"}, {"tpc", "50"}, {"OutDoorEnable", ""}, {"privacyInvoked", "0"},
          {"wpaEnabled", "0"}, {"authType", "0"}, {"EncryptionAlg", "0"}}},
    };
    for (const Case& c : kCases) {
        version = c.version;
        CNICMX10 nic;
        ASSERT_TRUE(nic.Attach(&sink, Key));
        Apply(nic, Profile());
        ASSERT_EQ(1, nic.PrepareProfile(c.profile));
        for (const auto& [name, value] : c.values)
            EXPECT_EQ(value, Value(name)) << "version " << c.version << ": " << name;
    }
}

TEST_F(CNICMX10ProfileTest, PlainKeysFromOlderInstallationsStillRead)
{
    CNICMX10 nic;
    ASSERT_TRUE(nic.Attach(&sink, Key));
    Write(Key, {{"privacyInvoked", "1"}, {"defaultKey", "0"}});
    Write(Key + "\\ProfileKeys", {{"Key0", "0A0B0C0D0E"}, {"Key0Type", "0"}});
    CNICProfile profile = Profile();
    nic.ReadDriverParameters(profile, Key);
    EXPECT_EQ(1, profile.UsePrivacy);
    std::int32_t type = -1;
    std::string text;
    ASSERT_TRUE(profile.GetKeyText(0, type, text));
    EXPECT_EQ("0A0B0C0D0E", text);
    EXPECT_EQ(2, profile.Preamble); // no "shortPreamble"
}

TEST_F(CNICMX10ProfileTest, AdHocBandCodesReadBackAndUnknownOnesLeaveTheProfile)
{
    CNICMX10 nic;
    ASSERT_TRUE(nic.Attach(&sink, Key));
    const std::pair<const char*, std::int32_t> cases[] = {
        {"0", 0x02}, {"1", 0x08}, {"2", 0x10}, {"3", 0x04}, {"4", 0x40}, {"5", 0x77}, {"99", 0x77},
    };
    for (const auto& [band, mode] : cases) {
        Write(Key, {{"bssType", "2"}, {"AdHocBand", band}});
        CNICProfile profile = Profile();
        profile.StartAdhocNetworkType = 0x77;
        nic.ReadDriverParameters(profile, Key);
        EXPECT_EQ(mode, profile.StartAdhocNetworkType) << "AdHocBand " << band;
    }
}

TEST_F(CNICMX10ProfileTest, ARefusedBlockFallsBackToTheDriverParameters)
{
    refuseBlocks = true;
    for (const std::int32_t policy : {0, 1, 2}) { // automatic selection must not hold the fallback back
        CNICMX10 nic;
        ASSERT_TRUE(nic.Attach(&sink, Key));
        nic.SetProfilePolicy(policy);
        clock.Advance(3000);
        CNICProfile profile = Profile();
        profile.SSID = "Fallback " + std::to_string(policy);
        nic.SetWorkingProfile(profile, false);
        EXPECT_EQ(profile.SSID, Value("ssid"));
        EXPECT_TRUE(nic.IsConnectDeferred());
    }
}

} // namespace
