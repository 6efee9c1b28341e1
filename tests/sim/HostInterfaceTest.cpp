// The host's view of the simulated adapter: its entry in the host's adapter
// table while plugged, DHCP leases written into the TCP/IP key as the host's
// DHCP client would, static addresses taken when the device restarts, and the
// Windows 98 class that keeps only the table. Runs the simulator in-process
// on a virtual clock; the requests go straight to it.
#include "HostOsScope.h"
#include "Mx10Requests.h"

#include "platform/HostIpTable.h"
#include "sim/DhcpServer.h"
#include "sim/ScenarioParser.h"
#include "sim/Simulator.h"

namespace {

using simtest::Bytes;
using simtest::ConfigurationBlock;
using namespace simtest;

const std::string kGuid = "{7A3C5E21-94B0-4D6F-8E12-3B5D9C0A4F68}";
const std::string kTcpipKey = "\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\" + kGuid;

const char* const kScenario = R"({
  "adapter": {"mac": "02:52:58:34:30:0A"},
  "dhcp": {"first": "192.168.40.100", "last": "192.168.40.101", "netmask": "255.255.255.0",
           "gateway": "192.168.40.1", "dns": ["192.168.40.1", "10.0.0.53"]},
  "networks": [{"ssid": "Harbour", "bssid": "02:A0:00:00:00:01", "channel": 6}]})";

sim::Scenario ScenarioFrom(const std::string& json)
{
    std::string error;
    std::optional<sim::Scenario> scenario = sim::ScenarioParser::Parse(json, error);
    EXPECT_TRUE(scenario) << error;
    return scenario.value_or(sim::Scenario{});
}

// The host's table entries by adapter name.
std::map<std::string, hostip::AdapterEntry> HostTable()
{
    std::map<std::string, hostip::AdapterEntry> entries;
    for (hostip::AdapterEntry& entry : hostip::ReadAdapters())
        entries[entry.name] = entry;
    return entries;
}

class HostInterfaceTest : public ::testing::Test {
protected:
    HostInterfaceTest() : simulator(ScenarioFrom(kScenario), kGuid, clock)
    {
        std::string error;
        EXPECT_TRUE(simulator.Start(error)) << error;
    }

    ndiswire::Reply Apply(const ConfigurationBlock& block)
    {
        return simulator.Handle({ndiswire::SetInformation, kConfigurationOid, block.bytes()}).reply;
    }
    void SetRadio(bool on) { simulator.Handle({ndiswire::SetInformation, kRadioOid, Le32(on ? 1 : 0)}); }
    // The answer of a command that answers at once.
    std::string Control(const std::string& line)
    {
        const sim::ControlAnswer answer = simulator.Execute(line);
        EXPECT_FALSE(answer.later) << line;
        return answer.line;
    }
    hostip::AdapterEntry Entry(const std::string& name = kGuid)
    {
        const auto entries = HostTable();
        const auto found = entries.find(name);
        EXPECT_NE(entries.end(), found) << name;
        return found == entries.end() ? hostip::AdapterEntry{} : found->second;
    }
    std::string TcpipText(const std::string& name)
    {
        CRegistry key;
        key.SetRoot(HKEY_LOCAL_MACHINE);
        return key.OpenForRead(kTcpipKey) ? key.ReadText(name) : "(no key)";
    }
    void WriteTcpip(const std::string& name, const std::string& list)
    {
        CRegistry key;
        key.SetRoot(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(key.Open(kTcpipKey, true));
        ASSERT_TRUE(key.WriteTextList(name, list));
    }

    TempMachineRoot root;
    VirtualClock clock{100000};
    sim::Simulator simulator;
};

TEST_F(HostInterfaceTest, PluggedAdapterIsInTheHostTableWithoutAnAddress)
{
    const hostip::AdapterEntry entry = Entry();
    EXPECT_EQ("TRELVO SKYVANE RX40 Wireless LAN Adapter", entry.description);
    EXPECT_EQ((std::vector<std::uint8_t>{0x02, 0x52, 0x58, 0x34, 0x30, 0x0A}), entry.hardwareAddress);
    EXPECT_EQ(9u, entry.index); // instance 0007 after the loopback
    EXPECT_EQ(71u, entry.type);
    EXPECT_TRUE(entry.dhcpEnabled);
    EXPECT_EQ("0.0.0.0", entry.ipAddress);
}

TEST_F(HostInterfaceTest, LinkLeasesAnAddressIntoTheTcpipKeyAndTheTable)
{
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Apply(ConfigurationBlock("Harbour")).status);
    EXPECT_EQ("192.168.40.100", TcpipText("DhcpIPAddress"));
    EXPECT_EQ("255.255.255.0", TcpipText("DhcpSubnetMask"));
    EXPECT_EQ("192.168.40.1 10.0.0.53", TcpipText("DhcpNameServer"));
    CRegistry key;
    key.SetRoot(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.OpenForRead(kTcpipKey));
    std::string gateways;
    ASSERT_LT(0, key.ReadTextList("DhcpDefaultGateway", gateways));
    EXPECT_EQ(std::string("192.168.40.1\0\0", 14), gateways);

    const hostip::AdapterEntry entry = Entry();
    EXPECT_TRUE(entry.dhcpEnabled);
    EXPECT_EQ("192.168.40.100", entry.ipAddress);
    EXPECT_EQ("255.255.255.0", entry.ipMask);
    EXPECT_EQ("192.168.40.1", entry.gateway);
    EXPECT_EQ("192.168.40.1", entry.dhcpServer);
    EXPECT_NE(0u, entry.leaseObtained);
    EXPECT_EQ(entry.leaseObtained + 24 * 3600, entry.leaseExpires);
}

TEST_F(HostInterfaceTest, AddressGoesWithTheLinkAndTheSameOneComesBack)
{
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Apply(ConfigurationBlock("Harbour")).status);
    SetRadio(false);
    EXPECT_EQ("0.0.0.0", Entry().ipAddress);
    SetRadio(true);
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Apply(ConfigurationBlock("Harbour")).status);
    EXPECT_EQ("192.168.40.100", Entry().ipAddress);
    EXPECT_EQ("ok", Control("remove-network 02:A0:00:00:00:01"));
    EXPECT_EQ("0.0.0.0", Entry().ipAddress);
}

TEST_F(HostInterfaceTest, OwnAdHocCellHasNoDhcpServer)
{
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Apply(ConfigurationBlock("Lonely").AdHoc(2412, 0)).status);
    EXPECT_EQ("0.0.0.0", Entry().ipAddress);
    EXPECT_EQ("(no key)", TcpipText("DhcpIPAddress"));
}

TEST_F(HostInterfaceTest, StaticAddressTakesEffectWhenTheDeviceRestarts)
{
    WriteAdapterValues({{"ssid", "Harbour"}});
    CRegistry key;
    key.SetRoot(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.Open(kTcpipKey, true));
    key.WriteNumber("EnableDHCP", 0);
    WriteTcpip("IPAddress", std::string("10.1.2.3\0", 9));
    WriteTcpip("SubnetMask", std::string("255.0.0.0\0", 10));
    WriteTcpip("DefaultGateway", std::string("10.0.0.1\0", 9));
    EXPECT_TRUE(Entry().dhcpEnabled); // read when the device starts, not before

    sim::ControlAnswer restart = simulator.Execute("restart-device");
    ASSERT_TRUE(restart.later);
    EXPECT_EQ(0u, HostTable().count(kGuid)); // away while it restarts
    EXPECT_EQ("ok", restart.later());
    const hostip::AdapterEntry entry = Entry();
    EXPECT_FALSE(entry.dhcpEnabled);
    EXPECT_EQ("10.1.2.3", entry.ipAddress); // associated from the parameters
    EXPECT_EQ("255.0.0.0", entry.ipMask);
    EXPECT_EQ("10.0.0.1", entry.gateway);
    EXPECT_EQ("", entry.dhcpServer);
    EXPECT_EQ("", TcpipText("DhcpIPAddress")); // no lease taken

    SetRadio(false);
    EXPECT_EQ("0.0.0.0", Entry().ipAddress);
}

TEST_F(HostInterfaceTest, UnplugRemovesTheEntryAndPlugBringsItBack)
{
    EXPECT_EQ("ok", Control("unplug"));
    EXPECT_EQ(0u, HostTable().count(kGuid));
    EXPECT_EQ("error: the adapter is unplugged", Control("restart-device"));
    WriteAdapterValues({{"ssid", "Harbour"}});
    EXPECT_EQ("ok", Control("plug"));
    EXPECT_EQ("192.168.40.100", Entry().ipAddress); // the driver loaded with its parameters
}

// A device unplugged while it restarts stays out; one plugged in meanwhile is back already.
TEST_F(HostInterfaceTest, PlugOrUnplugDuringARestartDecidesWhereItEnds)
{
    const struct {
        const char* meanwhile;
        const char* answer;
        std::size_t entries;
    } cases[] = {
        {"unplug", "error: the adapter was unplugged while it restarted", 0},
        {"plug", "ok", 1},
    };
    for (const auto& c : cases) {
        sim::ControlAnswer restart = simulator.Execute("restart-device");
        ASSERT_TRUE(restart.later);
        EXPECT_EQ("ok", Control(c.meanwhile));
        EXPECT_EQ(c.answer, restart.later()) << c.meanwhile;
        EXPECT_EQ(c.entries, HostTable().count(kGuid)) << c.meanwhile;
        Control("plug");
    }
}

TEST(HostInterfaceLifeTest, EntryLeavesWithTheSimulator)
{
    TempMachineRoot root;
    VirtualClock clock;
    {
        sim::Simulator simulator(ScenarioFrom(kScenario), kGuid, clock);
        std::string error;
        ASSERT_TRUE(simulator.Start(error)) << error;
        ASSERT_EQ(1u, HostTable().count(kGuid));
    }
    EXPECT_EQ(0u, HostTable().count(kGuid));
}

TEST(HostInterfaceLifeTest, Windows98KeepsOnlyTheTable)
{
    HostOsScope host("98");
    TempMachineRoot root;
    VirtualClock clock;
    sim::Simulator simulator(ScenarioFrom(kScenario), "0007", clock);
    std::string error;
    ASSERT_TRUE(simulator.Start(error)) << error;
    ASSERT_EQ(NDIS_STATUS_SUCCESS,
              simulator.Handle({ndiswire::SetInformation, kConfigurationOid, ConfigurationBlock("Harbour").bytes()}).reply.status);
    const auto entries = HostTable();
    ASSERT_EQ(1u, entries.count("0007"));
    EXPECT_EQ("192.168.40.100", entries.at("0007").ipAddress);
    CRegistry key;
    key.SetRoot(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(key.KeyExists("\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\0007"));
}

TEST(DhcpServerTest, FirstFreeAddressStableForEachClientUntilTheRangeRunsOut)
{
    sim::DhcpRange range;
    range.first = 0xC0A80A0A; // 192.168.10.10
    range.last = 0xC0A80A0B;
    sim::DhcpServer server(range);
    const sim::MacAddress one{2, 0, 0, 0, 0, 1}, two{2, 0, 0, 0, 0, 2}, three{2, 0, 0, 0, 0, 3};
    EXPECT_EQ(0xC0A80A0Au, server.Offer(one)->address);
    EXPECT_EQ(0xC0A80A0Bu, server.Offer(two)->address);
    EXPECT_EQ(std::nullopt, server.Offer(three));
    EXPECT_EQ(0xC0A80A0Au, server.Offer(one)->address);
    EXPECT_EQ(std::nullopt, sim::DhcpServer(sim::DhcpRange{}).Offer(one)); // no range in the scenario
    EXPECT_EQ("192.168.10.10", sim::DottedText(0xC0A80A0A));
}

} // namespace
