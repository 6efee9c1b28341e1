#include "ctl/CommandCapture.h"
#include "ctl/Commands.h"

#include "TempMachineRoot.h"
#include "profiles/CNICProfileManager.h"
#include "profiles/CRegistry.h"
#include "profiles/SecretProtection.h"
#include "profiles/WepKeyGenerator.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

CommandResult RunProfile(const Args& args) { return RunCaptured(RunProfileCommand, args); }

Args Joined(Args front, const Args& back)
{
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

bool IsOneLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

// The value of one Name=value line of `profile show`.
std::string ShownValue(const std::string& shown, const std::string& name)
{
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, name.size() + 1, name + "=") == 0)
            return line.substr(name.size() + 1);
    return "(missing)";
}

class ProfileCommandTest : public testing::Test {
protected:
    CommandResult Add(const Args& options) { return RunProfile(Joined({"add", "--adapter", "wlan0"}, options)); }
    CommandResult Show(const std::string& profile, const Args& options = {})
    {
        return RunProfile(Joined({"show", "--adapter", "wlan0", profile}, options));
    }
    CommandResult List() { return RunProfile({"list", "--adapter", "wlan0"}); }

    TempMachineRoot root;
};

TEST_F(ProfileCommandTest, AddedProfilesAreListedNewestFirst)
{
    ASSERT_EQ(Add({"--name", "Home", "--ssid", "home-net"}).code, 0);
    ASSERT_EQ(Add({"--name", "Cafe", "--ssid", "cafe"}).code, 0);
    EXPECT_EQ(List().out, "0\tCafe\tcafe\n1\tHome\thome-net\n");
    EXPECT_EQ(RunProfile({"list", "--adapter", "other"}).out, "");
}

TEST_F(ProfileCommandTest, ToolAndWindowShareTheStore)
{
    ASSERT_EQ(Add({"--name", "Home", "--ssid", "home-net", "--adhoc", "--channel", "11"}).code, 0);
    CNICProfileManager manager;
    manager.Initialize(ProfileStorePath("RX40", "wlan0"));
    ASSERT_EQ(manager.Count(), 1);
    const CNICProfile& profile = manager.GetProfile(0);
    EXPECT_EQ(profile.NICType, 6);
    EXPECT_EQ(profile.NetworkMode, CNICProfile::kAdHoc);
    EXPECT_EQ(profile.DSChannel, 11);
    EXPECT_EQ(profile.Preamble, 1); // the defaults of NIC type 6
}

TEST_F(ProfileCommandTest, ShowHidesSecretsUnlessAsked)
{
    ASSERT_EQ(Add({"--name", "Office", "--ssid", "corp", "--wep-key", "a1b2c3d4e5", "--key-index", "2"}).code, 0);
    ASSERT_EQ(Add({"--name", "Psk", "--wpa-psk", "correct horse", "--cipher", "aes"}).code, 0);

    const CommandResult office = Show("Office");
    ASSERT_EQ(office.code, 0);
    EXPECT_EQ(ShownValue(office.out, "Key1"), "********");
    EXPECT_EQ(ShownValue(office.out, "Key0"), "(missing)");
    EXPECT_EQ(ShownValue(office.out, "DefaultKeyID"), "1");
    EXPECT_EQ(ShownValue(office.out, "UsePrivacy"), "1");
    EXPECT_EQ(ShownValue(office.out, "Compression "), "1");
    EXPECT_EQ(ShownValue(Show("1", {"--show-secrets"}).out, "Key1"), "A1B2C3D4E5");

    const CommandResult psk = Show("0");
    EXPECT_EQ(ShownValue(psk.out, "ProfileName"), "Psk");
    EXPECT_EQ(ShownValue(psk.out, "WPAPSKPassphrase"), "********");
    EXPECT_EQ(ShownValue(psk.out, "WPAType"), "7");
    EXPECT_EQ(ShownValue(psk.out, "WPAEncryptionStatus"), "6");
    EXPECT_EQ(ShownValue(psk.out, "WPAAuthenticationMode"), "4");
    EXPECT_EQ(ShownValue(Show("Psk", {"--show-secrets"}).out, "WPAPSKPassphrase"), "correct horse");
}

TEST_F(ProfileCommandTest, WepPassphraseMakesTheKeys)
{
    ASSERT_EQ(Add({"--name", "P", "--wep-passphrase", "MyWirelessPassphrase", "--bits", "40"}).code, 0);
    const std::string shown = Show("P", {"--show-secrets"}).out;
    EXPECT_EQ(ShownValue(shown, "PassPhrass"), "MyWirelessPassphrase");
    EXPECT_EQ(ShownValue(shown, "PassPhrassKeyBitSize"), "40");
    EXPECT_EQ(ShownValue(shown, "Key3"), GenerateWepKeyDigits("MyWirelessPassphrase", 40).substr(30, 10));
}

TEST_F(ProfileCommandTest, IpOptionsMakeStaticSettings)
{
    ASSERT_EQ(Add({"--name", "Lab", "--ip", "192.168.7.10/16", "--ip", "10.0.0.2", "--gateway", "192.168.7.1", "--dns",
                   "192.168.7.2", "--dns", "8.8.8.8"})
                  .code,
              0);
    const std::string shown = Show("Lab").out;
    EXPECT_EQ(ShownValue(shown, "IPSettingEnabled"), "1");
    EXPECT_EQ(ShownValue(shown, "DHCP"), "0");
    EXPECT_EQ(ShownValue(shown, "IPAddress0"), "192.168.7.10");
    EXPECT_EQ(ShownValue(shown, "IPMask0"), "255.255.0.0");
    EXPECT_EQ(ShownValue(shown, "IPMask1"), "255.0.0.0");
    EXPECT_EQ(ShownValue(shown, "Geteway0"), "192.168.7.1");
    EXPECT_EQ(ShownValue(shown, "DNS1"), "8.8.8.8");
}

TEST_F(ProfileCommandTest, RefusedValuesNameTheirOptionAndStoreNothing)
{
    const std::pair<Args, std::string> cases[] = {
        {{"--wpa-psk", "7chars!"}, "--wpa-psk"},
        {{"--wep-key", "012345678"}, "--wep-key"},
        {{"--wep-key", "0123456789", "--key-index", "5"}, "--key-index"},
        {{"--wep-key", "zz23456789"}, "--wep-key"},
        {{"--wep-passphrase", "secret", "--bits", "128"}, "--bits"},
        {{"--wpa-psk", "long enough", "--cipher", "wep"}, "--cipher"},
        {{"--ip", "192.168.1"}, "--ip"},
        {{"--ip", "192.168.1.5/33"}, "--ip"},
        {{"--ip", "224.0.0.1"}, "--ip"}, // no class mask to take
        {{"--gateway", "10.0.0.256"}, "--gateway"},
        {{"--dns", "dns.example"}, "--dns"},
        {{"--adhoc", "--channel", "six"}, "--channel"},
        {{"--ssid", std::string(33, 's')}, "--ssid"},
    };
    for (const auto& [options, option] : cases) {
        const CommandResult result = Add(Joined({"--name", "Bad"}, options));
        EXPECT_EQ(result.code, 1) << option;
        EXPECT_TRUE(IsOneLine(result.err)) << result.err;
        EXPECT_NE(result.err.find(option), std::string::npos) << result.err;
    }
    EXPECT_EQ(List().out, "");
}

TEST_F(ProfileCommandTest, WrongUsagePrintsTheUsage)
{
    const Args cases[] = {
        {},
        {"rename"},
        {"list"},
        {"list", "--adapter"},
        {"list", "--adapter", "wlan0", "extra"},
        {"show", "--adapter", "wlan0"},
        {"add", "--adapter", "wlan0"},
        {"add", "--adapter", "wlan0", "--name", "A", "--wep-key", "0123456789", "--wpa-psk", "long enough"},
        {"add", "--adapter", "wlan0", "--name", "A", "--channel", "6"},
        {"add", "--adapter", "wlan0", "--name", "A", "--name", "B"},
        {"add", "--adapter", "wlan0", "--name", "A", "--bogus"},
        {"delete", "--adapter", "wlan0"},
    };
    for (const Args& args : cases) {
        const CommandResult result = RunProfile(args);
        EXPECT_EQ(result.code, 2) << testing::PrintToString(args);
        EXPECT_EQ(result.err.rfind("usage: rx40ctl profile", 0), 0u) << testing::PrintToString(args);
    }
    EXPECT_EQ(List().out, "");
}

TEST_F(ProfileCommandTest, DeleteRemovesTheNamedProfile)
{
    ASSERT_EQ(Add({"--name", "A"}).code, 0);
    ASSERT_EQ(Add({"--name", "B"}).code, 0);
    ASSERT_EQ(Add({"--name", "C"}).code, 0);
    EXPECT_EQ(RunProfile({"delete", "--adapter", "wlan0", "B"}).code, 0);
    EXPECT_EQ(RunProfile({"delete", "--adapter", "wlan0", "0"}).code, 0);
    EXPECT_EQ(List().out, "0\tA\t\n");

    const CommandResult missing = RunProfile({"delete", "--adapter", "wlan0", "B"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(IsOneLine(missing.err));
    EXPECT_EQ(Show("7").code, 1);
}

TEST_F(ProfileCommandTest, DeleteByIndexNeverRemovesAnotherEntry)
{
    {
        CNICProfileManager manager;
        manager.Initialize(ProfileStorePath("RX40", "wlan0"));
        manager.InsertDefault(-1).SSID = "first";
        manager.InsertDefault(-1); // same empty name, mode and SSID as the next one
        manager.InsertDefault(-1);
        manager.SaveAll(false);
    }
    const CommandResult refused = RunProfile({"delete", "--adapter", "wlan0", "2"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(IsOneLine(refused.err));
    EXPECT_EQ(List().out, "0\t\tfirst\n1\t\t\n2\t\t\n");

    EXPECT_EQ(RunProfile({"delete", "--adapter", "wlan0", "1"}).code, 0);
    EXPECT_EQ(List().out, "0\t\tfirst\n1\t\t\n");
}

TEST_F(ProfileCommandTest, ViewingLeavesTheStoreAsItWas)
{
    ASSERT_EQ(Add({"--name", "A", "--wep-key", "0123456789"}).code, 0);
    // A value the profile code would not write back.
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.Open(ProfileStorePath("RX40", "wlan0") + "\\Profiles\\0000", true));
    ASSERT_TRUE(registry.WriteNumber("IsChecked", 1));
    ASSERT_EQ(List().code, 0);
    ASSERT_EQ(Show("A").code, 0);
    EXPECT_TRUE(registry.ValueExists("IsChecked"));
    EXPECT_TRUE(IsProtectedForm(registry.ReadText("Key0")));
}

} // namespace
