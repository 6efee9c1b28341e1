// The road of a profile to the air on the simulator: WEP keys that match or
// not, a DHCP lease, a static address with its device restart, and the
// automatic selection moving on from a network that does not associate.
#include "Mx10Profile.h"
#include "integration/ScenarioNetworks.h"
#include "integration/SimulatorFixture.h"

#include "models/IpInfoCache.h"
#include "platform/HostIpTable.h"
#include "profiles/CRegistry.h"
#include "profiles/IPAddress.h"

namespace {

using namespace integration;

const std::string Scenario = ScenarioJson(R"({"mac": "02:52:58:34:30:0B", "country": "US"})", {CafeWep, HomeOpen},
                                          R"("dhcp": {"first": "192.168.40.100", "last": "192.168.40.199",
                                                      "netmask": "255.255.255.0", "gateway": "192.168.40.1",
                                                      "dns": ["192.168.40.1"]})");

class ProfileOnTheAirTest : public SimulatorFixture {
protected:
    void SetUp() override
    {
        StartSimulator(Scenario);
        AttachList();
        clock.Advance(3000); // past the connect window of the first tick
    }

    static CNICProfile Profile(const std::string& ssid) { return Mx10Profile(ssid + " profile", ssid); }
    static CNICProfile WepProfile(const std::string& key)
    {
        CNICProfile profile = Profile("Cafe");
        profile.UsePrivacy = 1;
        EXPECT_TRUE(profile.SetKeyText(0, 0, key));
        EXPECT_TRUE(profile.SetDefaultKeyIndex(0));
        return profile;
    }
    std::string LiveAddress()
    {
        for (const hostip::AdapterEntry& entry : hostip::ReadAdapters())
            if (entry.name == Adapter().DeviceName())
                return entry.ipAddress;
        return "none";
    }
    std::string TcpipValue(const char* name)
    {
        CRegistry key;
        key.SetRoot(HKEY_LOCAL_MACHINE);
        key.OpenForRead("\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\" + Adapter().DeviceName());
        return key.ReadText(name);
    }
    bool LinkedTo(const std::string& ssid) { return !Adapter().disconnected && Adapter().networkName == ssid; }
    void StartSelectionWithCafeKey(const std::string& key);
};

TEST_F(ProfileOnTheAirTest, TheRightWepKeyAssociatesAndGetsADhcpAddress)
{
    Adapter().SetWorkingProfile(WepProfile("A1B2C3D4E5"), true);
    Tick();
    ASSERT_TRUE(LinkedTo("Cafe"));
    EXPECT_EQ(1, Adapter().currentChannel);
    EXPECT_EQ("02:A0:00:00:00:02", CNIC::FormatMac(Adapter().bssid));
    EXPECT_EQ("192.168.40.100", LiveAddress());
    EXPECT_EQ("192.168.40.100", TcpipValue("DhcpIPAddress"));
    AdapterIpInfo info;
    clock.Advance(1000);
    ASSERT_TRUE(IpInfoCache::GetAdapterIpInfo(Adapter().DeviceName(), info));
    ASSERT_FALSE(info.ipAddresses.empty());
    EXPECT_EQ("192.168.40.100", info.ipAddresses.front().address);
}

TEST_F(ProfileOnTheAirTest, AWrongWepKeyNeverAssociates)
{
    Adapter().SetWorkingProfile(WepProfile("0000000000"), true);
    for (int tick = 0; tick < 5; ++tick) {
        Tick();
        EXPECT_TRUE(Adapter().disconnected);
    }
    EXPECT_EQ("0.0.0.0", LiveAddress());
}

TEST_F(ProfileOnTheAirTest, AStaticAddressIsWrittenTheDeviceRestartsAndTheDriverComesBackWithTheProfile)
{
    CNICProfile profile = Profile("Home");
    profile.Enabled = 1;
    profile.DHCP = 0;
    profile.Addresses.push_back({ParseDottedAddress("192.168.40.50"), ParseDottedAddress("255.255.255.0")});
    profile.Gateways.push_back(ParseDottedAddress("192.168.40.1"));
    Adapter().SetWorkingProfile(profile, true);

    CRegistry key;
    key.SetRoot(HKEY_LOCAL_MACHINE);
    key.OpenForRead("\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\" + Adapter().DeviceName());
    EXPECT_EQ(0, key.ReadNumber("EnableDHCP"));
    std::string addresses;
    ASSERT_GT(key.ReadTextList("IPAddress", addresses), 0);
    EXPECT_EQ("192.168.40.50", std::string(addresses.c_str()));

    // The device was away while it restarted: the next tick finds it gone, a later one back.
    Tick();
    EXPECT_FALSE(Adapter().IsPresent());
    EXPECT_TRUE(TickUntil([&] { return LinkedTo("Home"); })); // joined from the driver parameters
    EXPECT_EQ("192.168.40.50", LiveAddress());
}

// The driver's keys, enciphered under the card id, outlive the profile's key
// texts written beside them, so the driver joins alone when it starts again;
// the working profile read back from the parameters keeps its key text.
TEST_F(ProfileOnTheAirTest, AWepProfileRejoinsWhenTheDriverStartsAgain)
{
    Adapter().SetWorkingProfile(WepProfile("A1B2C3D4E5"), true);
    Tick();
    ASSERT_TRUE(LinkedTo("Cafe"));
    ControlSimulator({"restart-device"});
    Tick();
    ASSERT_FALSE(Adapter().IsPresent()); // away while it restarted
    EXPECT_TRUE(TickUntil([&] { return LinkedTo("Cafe"); }));

    CNICProfile readBack = Mx10Profile();
    static_cast<CNICMX10&>(Adapter()).LoadWorkingHook(readBack);
    EXPECT_EQ("Cafe", readBack.SSID);
    EXPECT_EQ(1, readBack.UsePrivacy);
    std::int32_t type = -1;
    std::string text;
    ASSERT_TRUE(readBack.GetKeyText(0, type, text));
    EXPECT_EQ("A1B2C3D4E5", text);
}

// Cafe (WEP) first in the list, Home second, both checked; selection on.
void ProfileOnTheAirTest::StartSelectionWithCafeKey(const std::string& key)
{
    CNICProfile cafe = WepProfile(key);
    cafe.IsChecked = 1;
    CNICProfile home = Profile("Home");
    home.IsChecked = 1;
    Adapter().AddOrReplace(home, -1);
    Adapter().AddOrReplace(cafe, -1);
    ASSERT_TRUE(Adapter().StartScan());
    Adapter().SetScanRequested(true);
    Tick();
    Adapter().SetProfilePolicy(1);
    Tick();
    ASSERT_EQ("Cafe", Adapter().GetWorkingProfile().SSID);
}

TEST_F(ProfileOnTheAirTest, AutomaticSelectionMovesOnFromANetworkThatDoesNotAssociate)
{
    StartSelectionWithCafeKey("0000000000");
    const std::uint64_t applied = clock.Now();
    while (clock.Now() - applied + CNIC::MonitorIntervalMs < CNIC::InitialRetryMs) {
        Tick();
        ASSERT_EQ("Cafe", Adapter().GetWorkingProfile().SSID) << "moved on before the retry interval";
    }
    for (int tick = 0; tick < 3 && !LinkedTo("Home"); ++tick)
        Tick();
    EXPECT_TRUE(LinkedTo("Home"));
    EXPECT_EQ("Home", Adapter().GetWorkingProfile().SSID);
}

TEST_F(ProfileOnTheAirTest, AutomaticSelectionStaysOnAnAssociatedWepNetwork)
{
    StartSelectionWithCafeKey("A1B2C3D4E5");
    for (std::uint32_t waited = 0; waited < 3 * CNIC::InitialRetryMs; waited += CNIC::MonitorIntervalMs) {
        Tick();
        EXPECT_EQ("Cafe", Adapter().GetWorkingProfile().SSID);
    }
    EXPECT_TRUE(LinkedTo("Cafe"));
}

} // namespace
