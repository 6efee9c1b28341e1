// rx40ctl connect and radio against the simulator; the commands' waits run on
// the virtual clock.
#include "integration/ScenarioNetworks.h"
#include "integration/SimulatorFixture.h"

#include "ctl/CommandCapture.h"
#include "ctl/Commands.h"
#include "profiles/CNICProfileManager.h"
#include "profiles/CRegistry.h"

namespace {

using namespace integration;

const char* const AdapterName = "{5B0D7E41-2C3A-4F19-9E8D-6A1B2C3D4E5F}";
const std::string Scenario =
    ScenarioJson(R"({"mac": "02:52:58:34:30:0C", "guid": ")" + std::string(AdapterName) + R"("})", {CafeWep});

class ConnectRadioCommandTest : public SimulatorFixture {
protected:
    void SetUp() override
    {
        StartSimulator(Scenario);
        AddProfile("Right", "A1B2C3D4E5");
        AddProfile("Wrong", "0000000000");
    }
    static void AddProfile(const std::string& name, const std::string& key, const std::vector<std::string>& more = {})
    {
        std::vector<std::string> args = {"add", "--adapter", AdapterName, "--name", name, "--ssid", "Cafe", "--wep-key", key};
        args.insert(args.end(), more.begin(), more.end());
        ASSERT_EQ(0, RunCaptured(RunProfileCommand, args).code);
    }
    static CommandResult Connect(const std::string& profile) { return RunCaptured(RunConnectCommand, {"--adapter", AdapterName, profile}); }
    static int Radio(const std::string& state) { return RunCaptured(RunRadioCommand, {"--adapter", AdapterName, state}).code; }
};

TEST_F(ConnectRadioCommandTest, ConnectSucceedsOnlyWhenTheLinkComesUp)
{
    const CommandResult right = Connect("Right");
    EXPECT_EQ(0, right.code);
    EXPECT_NE(std::string::npos, right.out.find("Cafe")) << right.out;
    EXPECT_EQ(1, Connect("Wrong").code);
    EXPECT_EQ(1, Connect("Missing").code);
}

// A newly attached adapter sits in its connect window, where automatic
// selection refuses a profile; the command waits it out.
TEST_F(ConnectRadioCommandTest, ConnectWorksWhileAutomaticSelectionIsOn)
{
    {
        CNICProfileManager manager;
        manager.Initialize(ProfileStorePath("RX40", AdapterName));
        manager.SetProfilePolicy(1);
    }
    EXPECT_EQ(0, Connect("Right").code);
}

// A static address restarts the device; the driver comes back with the
// profile's parameters, its WEP key included, and the command waits for it.
TEST_F(ConnectRadioCommandTest, ConnectWithAStaticAddressWaitsForTheRestartedDevice)
{
    AddProfile("Static", "A1B2C3D4E5", {"--ip", "192.168.40.50/24", "--gateway", "192.168.40.1"});
    const CommandResult connected = Connect("Static");
    EXPECT_EQ(0, connected.code) << connected.out << connected.err;
    EXPECT_NE(std::string::npos, connected.out.find("192.168.40.50")) << connected.out;
}

// Each command is a new process that has not seen the radio's state: "on"
// after another process switched it off must still reach the driver.
TEST_F(ConnectRadioCommandTest, RadioSwitchesFromSeparateRuns)
{
    ASSERT_EQ(0, Connect("Right").code);
    EXPECT_EQ(0, Radio("off"));
    EXPECT_EQ(1, Connect("Right").code);
    EXPECT_EQ(0, Radio("on"));
    EXPECT_EQ(0, Connect("Right").code);
    EXPECT_EQ(2, Radio("sideways"));
}

} // namespace

// A profile stored under another key phrase would reach the driver with its
// key empty: the command refuses it.
TEST_F(ConnectRadioCommandTest, ConnectRefusesAProfileWhoseKeyDoesNotDecipher)
{
    ASSERT_EQ(0, Connect("Right").code);
    {
        CRegistry settings;
        settings.SetRoot(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(settings.Open("\\SOFTWARE\\TRELVO\\RX40", true));
        ASSERT_TRUE(settings.WriteText("SecretKeyPhrase", "a different phrase"));
    }
    const CommandResult refused = Connect("Right");
    EXPECT_EQ(1, refused.code);
    EXPECT_NE(std::string::npos, refused.err.find("does not decipher")) << refused.err;
}
