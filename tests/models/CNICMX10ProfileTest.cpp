// The MX-10 model applying a profile: the configuration block by version,
// enciphered WEP keys, the driver's registry parameters and reading them back.
#include "models/Mx10Fixture.h"

#include "profiles/SecretProtection.h"

namespace {

using namespace mx10test;
namespace cb = mx10::configuration;

class CNICMX10ProfileTest : public Mx10Fixture {
protected:
    CNICProfile Profile()
    {
        CNICProfile profile;
        profile.NICType = 6;
        profile.Reset();
        profile.ProfileName = "Home";
        profile.SSID = "HomeNet";
        return profile;
    }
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
    const std::vector<std::uint8_t> block = Apply(nic, profile);
    ASSERT_EQ(508u, block.size());
    const std::uint8_t* b = block.data();
    EXPECT_EQ(6u, ReadLe32(b + cb::Version));
    EXPECT_EQ(nic.CardConfigurationId(), std::string(reinterpret_cast<const char*>(b + cb::CardConfigurationId)));
    EXPECT_EQ("HomeNet", std::string(reinterpret_cast<const char*>(b + cb::NetworkName), 7));
    EXPECT_EQ(7u, ReadLe32(b + cb::NetworkNameLength));
    EXPECT_EQ(2u, ReadLe32(b + cb::NetworkType));
    EXPECT_EQ(2437u << 16 | 3, ReadLe32(b + cb::AdHocChannel));
    EXPECT_EQ(2u, ReadLe32(b + cb::AlwaysTwo));
    EXPECT_EQ(14u, ReadLe32(b + cb::TransmitPower));
    EXPECT_EQ(17u, ReadLe32(b + cb::TransmitPower5GHz));
    EXPECT_EQ(191u, ReadLe32(b + cb::SuperAG));
    EXPECT_EQ(0x0Du, ReadLe32(b + cb::NetBand)); // the adapter's own modes b, g and a
    EXPECT_EQ(0, b[cb::EncryptionOn]);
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
    const std::uint8_t* b = block.data();
    EXPECT_EQ(1, b[cb::EncryptionOn]);
    EXPECT_EQ(1u, ReadLe32(b + cb::DefaultKey));
    EXPECT_EQ(5u, ReadLe32(b + cb::KeyLengths));
    EXPECT_EQ(13u, ReadLe32(b + cb::KeyLengths + 4));
    EXPECT_EQ(0u, ReadLe32(b + cb::KeyLengths + 8));
    std::string first = ProtectWithKey(nic.CardConfigurationId(), "0102030405", true);
    ASSERT_EQ(16u, first.size()); // 8 bytes
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(std::stoi(first.substr(2 * i, 2), nullptr, 16), b[cb::Keys + i]);
    EXPECT_EQ(32u, ProtectWithKey(nic.CardConfigurationId(), "thirteen char", false).size()); // 16 bytes
    EXPECT_EQ(3u, ReadLe32(b + cb::Authentication)); // automatic switch
}

TEST_F(CNICMX10ProfileTest, WpaPskBlock)
{
    CNICMX10 nic;
    ASSERT_TRUE(nic.Attach(&sink, Key));
    CNICProfile profile = Profile();
    profile.IsWPAEnabled = 1;
    profile.Is8021XEnabled = 1;
    profile.SetWpaAuthenticationMode(4);
    profile.SetWpaType(7);
    profile.SetWpaEncryptionStatus(6);
    ASSERT_TRUE(profile.SetPskPassphrase("correct horse"));
    const std::vector<std::uint8_t> block = Apply(nic, profile);
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(1, block[cb::EncryptionOn]);
    EXPECT_EQ(1u, ReadLe32(block.data() + cb::WpaOn));
    EXPECT_EQ(5u, ReadLe32(block.data() + cb::Authentication));
    EXPECT_EQ(3u, ReadLe32(block.data() + cb::Cipher));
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
