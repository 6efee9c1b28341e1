// The adapter's host IP configuration: where it lies per host OS class, how
// it reads back, what an apply writes, and which device a restart reaches.
#include "FakeControlSocket.h"
#include "HostOsScope.h"
#include "TempMachineRoot.h"

#include "adapter/AdapterKeys.h"
#include "adapter/CNIC.h"
#include "models/CNICIPSetting.h"
#include "platform/HostIpTable.h"
#include "platform/MachineRoot.h"
#include "platform/ServiceManager.h"
#include "platform/SetupApi.h"
#include "platform/VirtualClock.h"
#include "profiles/CRegistry.h"
#include "profiles/IPAddress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The adapter's NetCfgInstanceId in the XP class key: it is the suffix of InterfaceKey and the
// name under which Load lists a loaded XP adapter in the host IP table.
const std::string Guid = "{5E1F0A22-0000-4000-8000-000000000007}";
// The XP adapter's class key, instance 0007; on 2000 and XP, SetAdapterKey takes this path and
// TcpipKeyPath is expected to reach InterfaceKey from it.
const std::string NtKey = std::string(AdapterKeys::ClassNtKey) + "\\0007";
const std::string Id = "USB\\VID_1A2B&PID_0010";
const std::string InterfaceKey = CNICIPSetting::InterfacesKey + Guid;
const std::string Instance = "0003";
const std::string NineXKey = std::string(AdapterKeys::Class9xKey) + "\\" + Instance;
// The end of the 98/Me walk: from the adapter's class key through the Enum device whose Driver is
// Net\0003, to its MSTCP\0002 binding, then to Enum\Network\MSTCP\0002, whose Driver NetTrans\0005
// names this key.
const std::string NineXTcpipKey = std::string(CNICIPSetting::Class9xRoot) + "NetTrans\\0005";
const std::string UsbDevice = "\\Enum\\USB\\VID_1A2B&PID_0010";
// Lease values that a fixed-address apply on XP is expected to remove from the interface key.
const char* const DhcpValues[] = {"DhcpIPAddress", "DhcpSubnetMask", "DhcpNameServer", "DhcpDefaultGateway",
                                  "DhcpSubnetMaskOpt"};

// The bytes of a REG_MULTI_SZ as stored: each string ends in a zero byte, then one more.
std::string Multi(const std::vector<std::string>& items)
{
    // For {"a", "bc"} the bytes are a, zero, b, c, zero, zero: six bytes; an empty list gives one
    // zero byte.
    std::string bytes;
    for (const std::string& item : items)
        bytes += item + '\0';
    return bytes + '\0';
}

// A key under HKEY_LOCAL_MACHINE, created on first use.
class Key {
public:
    explicit Key(const std::string& path)
    {
        key_.SetRoot(HKEY_LOCAL_MACHINE);
        // Failure is reported without stopping the test, so the chained writes that follow still
        // run.
        EXPECT_TRUE(key_.Open(path, true)) << path;
    }
    // Each writer returns the key itself, so a test can chain several values on one key in a
    // single expression.
    Key& Text(const std::string& name, const std::string& text)
    {
        key_.WriteText(name, text);
        return *this;
    }
    Key& Number(const std::string& name, std::int32_t value)
    {
        key_.WriteNumber(name, value);
        return *this;
    }
    Key& List(const std::string& name, const std::vector<std::string>& items)
    {
        const std::string bytes = Multi(items);
        // The closing extra zero is left off the bytes given to WriteTextList; tests compare what
        // Value reads back with ListValue, which keeps it.
        key_.WriteTextList(name, bytes.substr(0, bytes.size() - 1));
        return *this;
    }
    Key& Delete(const std::string& name)
    {
        key_.DeleteValue(name);
        return *this;
    }
    // The stored value with its kind: "text:...", "list:<bytes>", "number:...", or "missing".
    std::string Value(const std::string& name)
    {
        // The prefix tells a text "x" apart from a one-item list "x", so a test catches a value
        // written as the wrong kind.
        switch (key_.ValueKind(name)) {
        case CRegistry::KindText: return "text:" + key_.ReadText(name);
        case CRegistry::KindNumber: return "number:" + std::to_string(key_.ReadNumber(name));
        case CRegistry::KindTextList: {
            std::string bytes;
            key_.ReadTextList(name, bytes);
            return "list:" + bytes;
        }
        // A value of another kind reads as "other"; a missing one reads as "missing".
        default: return key_.ValueExists(name) ? "other" : "missing";
        }
    }

private:
    CRegistry key_;
};

std::string ListValue(const std::vector<std::string>& items) { return "list:" + Multi(items); }

// Counts the announcements of changed host settings: a read that finds the same settings as before
// leaves changes where it was.
struct CountingIpSetting : CNICIPSetting {
    void OnHostIpChanged() override { ++changes; }
    int changes = 0;
};

VexaIPAndMask Pair(const char* address, const char* mask)
{
    return {ParseDottedAddress(address), ParseDottedAddress(mask)};
}

// Enabled with DHCP off; gateways and DNS servers are parsed and kept in the order given.
CNICProfileIPSetting Fixed(std::vector<VexaIPAndMask> addresses, std::vector<const char*> gateways,
                           std::vector<const char*> dnsServers)
{
    CNICProfileIPSetting settings;
    settings.Enabled = 1;
    settings.DHCP = 0;
    settings.Addresses = std::move(addresses);
    for (const char* gateway : gateways)
        settings.Gateways.push_back(ParseDottedAddress(gateway));
    for (const char* server : dnsServers)
        settings.DnsServers.push_back(ParseDottedAddress(server));
    return settings;
}

// Only Enabled is set; DHCP and the lists keep the values CNICProfileIPSetting starts with.
CNICProfileIPSetting Dhcp()
{
    CNICProfileIPSetting settings;
    settings.Enabled = 1;
    return settings;
}

class CNICIPSettingTest : public ::testing::Test {
protected:
    // An XP adapter key; a loaded adapter's device is present.
    void InstallXp(const std::string& instance, const std::string& guid, const std::string& matchingId, bool loaded)
    {
        Key key(std::string(AdapterKeys::ClassNtKey) + "\\" + instance);
        key.Text("NetCfgInstanceId", guid);
        // Deleting the id matters when an instance is installed again with an empty id, so a case
        // asking for a device without an id does not keep an older one.
        if (matchingId.empty())
            key.Delete("MatchingDeviceId");
        else
            key.Text("MatchingDeviceId", matchingId);
        // A loaded adapter gets a host IP table entry named by its guid; apply and IsKnownToHost
        // depend on that entry.
        if (loaded) {
            Load(guid);
        }
    }
    void InstallXp(bool loaded = true) { InstallXp("0007", Guid, Id, loaded); }

    // A 98/Me adapter with its device under Enum, bound to MSTCP, beside another adapter's device.
    void Install9x()
    {
        Key(NineXKey).Text("MatchingDeviceId", Id);
        // A second device with its own MSTCP binding, whose Driver names instance 0002: the walk
        // must pick the device whose Driver names the adapter's instance, not the first device
        // with a binding.
        Key("\\Enum\\PCI\\VEN_1111&DEV_2222").Text("Driver", "Net\\0002");
        Key("\\Enum\\PCI\\VEN_1111&DEV_2222\\Bindings").Text("MSTCP\\0000", "");
        Key(UsbDevice).Text("Driver", "Net\\" + Instance);
        // VREDIR is listed before MSTCP, so the walk has to pick the MSTCP binding by name and not
        // take the first one.
        Key(UsbDevice + "\\Bindings").Text("VREDIR\\0001", "").Text("MSTCP\\0002", "");
        Key("\\Enum\\Network\\MSTCP\\0002").Text("Driver", "NetTrans\\0005");
        Load(Instance);
    }

    static void Load(const std::string& name)
    {
        hostip::AdapterEntry entry;
        entry.name = name;
        ASSERT_TRUE(hostip::WriteAdapter(entry));
    }

    // The socket that FakeControlSocket serves; a device restart is sent there as the line
    // "restart-device".
    static std::filesystem::path ControlSocket() { return MachineRoot::RunDirectory() / "rx40-sim.ctl"; }

    TempMachineRoot root;
    CountingIpSetting setting;
};

TEST_F(CNICIPSettingTest, KeyPathOn2000AndXpIsTheTcpipInterfaceKey)
{
    for (const char* host : {"2000", "xp"}) {
        HostOsScope scope(host);
        InstallXp();
        CNICIPSetting fresh;
        // Starting from "stale" shows that a failed lookup clears the output.
        std::string path = "stale";
        EXPECT_FALSE(fresh.TcpipKeyPath(path));
        EXPECT_EQ("", path);
        ASSERT_TRUE(fresh.SetAdapterKey(NtKey));
        // Setting the same adapter key a second time reports false.
        EXPECT_FALSE(fresh.SetAdapterKey(NtKey));
        ASSERT_TRUE(fresh.TcpipKeyPath(path));
        EXPECT_EQ(InterfaceKey, path);
        EXPECT_EQ(Id, fresh.MatchingDeviceId());
    }
}

TEST_F(CNICIPSettingTest, Nt4HasNoTcpipKey)
{
    HostOsScope host("nt4");
    // On NT4 the adapter key is a service Parameters key; no interface key follows from it, so a
    // read returns Enabled 0 and an apply returns false.
    ASSERT_TRUE(setting.SetAdapterKey("SYSTEM\\CurrentControlSet\\Services\\RX40\\Parameters"));
    std::string path;
    EXPECT_FALSE(setting.TcpipKeyPath(path));
    EXPECT_EQ(0, setting.ReadHostIpSettings().Enabled);
    EXPECT_FALSE(setting.ApplyHostIpSettings(Dhcp()));
}

TEST_F(CNICIPSettingTest, NineXFollowsTheDeviceBindingToTheMstcpClassKey)
{
    for (const char* host : {"98", "me"}) {
        HostOsScope scope(host);
        Install9x();
        CNICIPSetting fresh;
        ASSERT_TRUE(fresh.SetAdapterKey(NineXKey));
        std::string path;
        ASSERT_TRUE(fresh.TcpipKeyPath(path));
        EXPECT_EQ(NineXTcpipKey, path);
    }
}

TEST_F(CNICIPSettingTest, NineXWalkFailsWhenAPieceIsMissing)
{
    HostOsScope host("98");
    const struct {
        const char* what;
        std::function<void()> breakIt;
    } cases[] = {
        {"driver names another case", [] { Key(UsbDevice).Text("Driver", "net\\0003"); }},
        {"no MSTCP binding", [] { Key(UsbDevice + "\\Bindings").Delete("MSTCP\\0002"); }},
        {"binding without transport driver", [] { Key("\\Enum\\Network\\MSTCP\\0002").Delete("Driver"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Install9x writes every piece again, which repairs what the previous case broke before
        // breakIt removes one link; the lower-case "net\\0003" case shows that the Driver match
        // respects case.
        Install9x();
        c.breakIt();
        CNICIPSetting fresh;
        ASSERT_TRUE(fresh.SetAdapterKey(NineXKey));
        std::string path;
        EXPECT_FALSE(fresh.TcpipKeyPath(path));
    }
}

TEST_F(CNICIPSettingTest, ReadsXpFixedSettingsAndAnnouncesOnlyChanges)
{
    InstallXp();
    Key(InterfaceKey)
        .Number("EnableDHCP", 0)
        .List("IPAddress", {"192.168.0.10", "10.0.0.5"})
        .List("SubnetMask", {"255.255.255.0", "255.0.0.0"})
        .List("DefaultGateway", {"192.168.0.1"})
        .Text("NameServer", "10.0.0.1,10.0.0.2");
    // SetAdapterKey already reads the settings once, as the lease test shows, so the explicit read
    // adds no announcement and the count stays 1.
    ASSERT_TRUE(setting.SetAdapterKey(NtKey));
    const CNICProfileIPSetting expected = Fixed({Pair("192.168.0.10", "255.255.255.0"), Pair("10.0.0.5", "255.0.0.0")},
                                                {"192.168.0.1"}, {"10.0.0.1", "10.0.0.2"});
    EXPECT_TRUE(setting.ReadHostIpSettings().IsEqual(expected));
    EXPECT_EQ(1, setting.changes);

    // Dropping one DNS server is a change: the next read raises the count to 2, and an unchanged
    // read after it leaves it at 2.
    Key(InterfaceKey).Text("NameServer", "10.0.0.1");
    setting.ReadHostIpSettings();
    EXPECT_EQ(2, setting.changes);
    setting.ReadHostIpSettings();
    EXPECT_EQ(2, setting.changes);
}

TEST_F(CNICIPSettingTest, XpListsEndAtTheFirstBadEntry)
{
    InstallXp();
    ASSERT_TRUE(setting.SetAdapterKey(NtKey));
    const struct {
        const char* what;
        std::function<void(Key&)> values;
        std::size_t addresses, gateways, dnsServers;
    } cases[] = {
        {"address that does not parse",
         [](Key& k) { k.List("IPAddress", {"192.168.0.10", "bogus", "10.0.0.5"}).List("SubnetMask", {"a", "b", "c"}); },
         1, 0, 0},
        {"two addresses, one mask",
         [](Key& k) { k.List("IPAddress", {"192.168.0.10", "10.0.0.5"}).List("SubnetMask", {"255.255.255.0"}); }, 0,
         0, 0},
        {"address list as plain text",
         [](Key& k) { k.Text("IPAddress", "192.168.0.10").Text("SubnetMask", "255.0.0.0"); }, 0, 0, 0},
        {"zero gateway", [](Key& k) { k.List("DefaultGateway", {"192.168.0.1", "0.0.0.0", "192.168.0.3"}); }, 0, 1, 0},
        {"octet out of range", [](Key& k) { k.Text("NameServer", "10.0.0.1,10.0.0.2,300.0.0.3,10.0.0.4"); }, 0, 0, 2},
        {"empty name server entry", [](Key& k) { k.Text("NameServer", ",10.0.0.2"); }, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Deleting the whole key keeps values of the previous case out of this one.
        CRegistry().DeleteKey(InterfaceKey);
        Key key(InterfaceKey);
        key.Number("EnableDHCP", 0);
        c.values(key);
        const CNICProfileIPSetting& read = setting.ReadHostIpSettings();
        // EnableDHCP 0 alone gives Enabled 1 and DHCP 0, even when no address survives.
        EXPECT_EQ(1, read.Enabled);
        EXPECT_EQ(0, read.DHCP);
        EXPECT_EQ(c.addresses, read.Addresses.size());
        EXPECT_EQ(c.gateways, read.Gateways.size());
        EXPECT_EQ(c.dnsServers, read.DnsServers.size());
    }
}

TEST_F(CNICIPSettingTest, NineXReadsOneAddressAndTheDnsServersOfTheMstcpKey)
{
    HostOsScope host("me");
    Install9x();
    // 98/Me keeps one address and its mask as text, the gateways as comma-separated text, and the
    // DNS servers in the shared MstcpKey.
    Key(NineXTcpipKey)
        .Text("IPAddress", "192.168.0.10")
        .Text("IPMask", "255.255.255.0")
        .Text("DefaultGateway", "192.168.0.1,192.168.0.2");
    Key(CNICIPSetting::MstcpKey).Text("NameServer", "10.0.0.1,10.0.0.2");
    ASSERT_TRUE(setting.SetAdapterKey(NineXKey));
    EXPECT_TRUE(setting.ReadHostIpSettings().IsEqual(Fixed({Pair("192.168.0.10", "255.255.255.0")},
                                                           {"192.168.0.1", "192.168.0.2"}, {"10.0.0.1", "10.0.0.2"})));

    Key(NineXTcpipKey).Text("IPAddress", "0.0.0.0");
    EXPECT_EQ(1, setting.ReadHostIpSettings().DHCP);
}

TEST_F(CNICIPSettingTest, DhcpLeaseChangesAreAnnounced)
{
    InstallXp();
    Key(InterfaceKey)
        .Number("EnableDHCP", 1)
        .Text("DhcpIPAddress", "192.168.0.77")
        .Text("DhcpSubnetMask", "255.255.255.0");
    ASSERT_TRUE(setting.SetAdapterKey(NtKey));
    // The lease is read during SetAdapterKey, which announces it once; the read that follows finds
    // nothing new.
    EXPECT_EQ(1, setting.changes);
    EXPECT_EQ(ParseDottedAddress("192.168.0.77"), setting.DhcpAddress());
    EXPECT_EQ(ParseDottedAddress("255.255.255.0"), setting.DhcpMask());
    setting.ReadHostIpSettings();
    EXPECT_EQ(1, setting.changes);

    // Only a changed lease address announces again, and DhcpAddress follows it.
    Key(InterfaceKey).Text("DhcpIPAddress", "192.168.0.78");
    setting.ReadHostIpSettings();
    EXPECT_EQ(2, setting.changes);
    EXPECT_EQ(ParseDottedAddress("192.168.0.78"), setting.DhcpAddress());
}

TEST_F(CNICIPSettingTest, WithoutATcpipKeyTheSettingsStayUnset)
{
    InstallXp();
    ASSERT_TRUE(setting.SetAdapterKey(NtKey));
    // Without an interface key the read gives Enabled 0 and DHCP 1, and nothing is announced.
    const CNICProfileIPSetting& read = setting.ReadHostIpSettings();
    EXPECT_EQ(0, read.Enabled);
    EXPECT_EQ(1, read.DHCP);
    EXPECT_EQ(0, setting.changes);
}

TEST_F(CNICIPSettingTest, XpFixedAddressIsWrittenInFullAndTheDeviceRestarts)
{
    InstallXp();
    Key(InterfaceKey).Number("EnableDHCP", 1);
    for (const char* name : DhcpValues)
        Key(InterfaceKey).Text(name, "192.168.0.77");
    ASSERT_TRUE(setting.SetAdapterKey(NtKey));
    // Answers "ok" to the restart request that a successful apply sends.
    FakeControlSocket simulator(ControlSocket(), std::string("ok"));

    EXPECT_TRUE(setting.ApplyHostIpSettings(
        Fixed({Pair("192.168.0.10", "255.255.255.0")}, {"192.168.0.1"}, {"10.0.0.1", "10.0.0.2"})));
    EXPECT_EQ("restart-device", simulator.ReceivedLine());
    Key key(InterfaceKey);
    EXPECT_EQ("number:0", key.Value("EnableDHCP"));
    EXPECT_EQ(ListValue({"192.168.0.10"}), key.Value("IPAddress"));
    EXPECT_EQ(ListValue({"255.255.255.0"}), key.Value("SubnetMask"));
    EXPECT_EQ(ListValue({"192.168.0.1"}), key.Value("DefaultGateway"));
    // One metric of "1" is written for the single gateway; with no gateways, both lists are
    // written empty.
    EXPECT_EQ(ListValue({"1"}), key.Value("DefaultGatewayMetric"));
    EXPECT_EQ("text:10.0.0.1,10.0.0.2", key.Value("NameServer"));
    for (const char* name : DhcpValues)
        EXPECT_EQ("missing", key.Value(name)) << name;
}

TEST_F(CNICIPSettingTest, XpListsKeepTheirOrderAndNoGatewayWritesEmptyLists)
{
    InstallXp();
    ASSERT_TRUE(setting.SetAdapterKey(NtKey));
    EXPECT_TRUE(setting.ApplyHostIpSettings(
        Fixed({Pair("192.168.0.10", "255.255.255.0"), Pair("10.0.0.5", "255.0.0.0")}, {}, {})));
    Key key(InterfaceKey);
    EXPECT_EQ(ListValue({"192.168.0.10", "10.0.0.5"}), key.Value("IPAddress"));
    EXPECT_EQ(ListValue({"255.255.255.0", "255.0.0.0"}), key.Value("SubnetMask"));
    EXPECT_EQ(ListValue({}), key.Value("DefaultGateway"));
    EXPECT_EQ(ListValue({}), key.Value("DefaultGatewayMetric"));
    // No DNS servers write NameServer as empty text; the value is not removed.
    EXPECT_EQ("text:", key.Value("NameServer"));
}

TEST_F(CNICIPSettingTest, XpDhcpWritesTheUnsetAddressAndKeepsTheNameServers)
{
    InstallXp();
    Key(InterfaceKey)
        .Number("EnableDHCP", 0)
        .List("IPAddress", {"192.168.0.10"})
        .List("SubnetMask", {"255.255.255.0"})
        .List("DefaultGateway", {"192.168.0.1"})
        .Text("NameServer", "10.0.0.1")
        .Text("DhcpIPAddress", "192.168.0.77");
    ASSERT_TRUE(setting.SetAdapterKey(NtKey));

    EXPECT_TRUE(setting.ApplyHostIpSettings(Dhcp()));
    Key key(InterfaceKey);
    EXPECT_EQ("number:1", key.Value("EnableDHCP"));
    EXPECT_EQ(ListValue({"0.0.0.0"}), key.Value("IPAddress"));
    EXPECT_EQ(ListValue({"0.0.0.0"}), key.Value("SubnetMask"));
    EXPECT_EQ("missing", key.Value("DefaultGateway"));
    EXPECT_EQ("text:10.0.0.1", key.Value("NameServer"));
    EXPECT_EQ("text:192.168.0.77", key.Value("DhcpIPAddress"));
}

TEST_F(CNICIPSettingTest, NineXWritesTheFirstAddressAsTextAndDnsInTheMstcpKey)
{
    HostOsScope host("98");
    Install9x();
    ASSERT_TRUE(setting.SetAdapterKey(NineXKey));
    const CNICProfileIPSetting twoAddresses = Fixed(
        {Pair("192.168.0.10", "255.255.255.0"), Pair("10.0.0.5", "255.0.0.0")}, {"192.168.0.1", "192.168.0.2"},
        {"10.0.0.1", "10.0.0.2"});
    EXPECT_TRUE(setting.ApplyHostIpSettings(twoAddresses));
    Key key(NineXTcpipKey);
    // Only the first of two addresses is written, as text under the 98/Me value names; the XP
    // names stay absent, and DNS goes to MstcpKey.
    EXPECT_EQ("text:192.168.0.10", key.Value("IPAddress"));
    EXPECT_EQ("text:255.255.255.0", key.Value("IPMask"));
    EXPECT_EQ("text:192.168.0.1,192.168.0.2", key.Value("DefaultGateway"));
    EXPECT_EQ("missing", key.Value("EnableDHCP"));
    EXPECT_EQ("missing", key.Value("SubnetMask"));
    EXPECT_EQ("missing", key.Value("NameServer"));
    EXPECT_EQ("text:10.0.0.1,10.0.0.2", Key(CNICIPSetting::MstcpKey).Value("NameServer"));

    EXPECT_TRUE(setting.ApplyHostIpSettings(Dhcp()));
    for (const char* name : {"IPAddress", "IPMask", "DefaultGateway"})
        EXPECT_EQ("text:0.0.0.0", key.Value(name)) << name;
    EXPECT_EQ("text:10.0.0.1,10.0.0.2", Key(CNICIPSetting::MstcpKey).Value("NameServer"));
}

TEST_F(CNICIPSettingTest, TheHostsOwnSettingsOrNoSettingsChangeNothing)
{
    InstallXp();
    Key(InterfaceKey)
        .Number("EnableDHCP", 0)
        .List("IPAddress", {"192.168.0.10"})
        .List("SubnetMask", {"255.255.255.0"})
        .Text("DhcpIPAddress", "192.168.0.77");
    ASSERT_TRUE(setting.SetAdapterKey(NtKey));
    // The host holds EnableDHCP 0, one address and no gateway or DNS: applying the same settings,
    // or settings with Enabled 0, returns false and writes nothing, as the untouched lease value
    // shows.
    CNICProfileIPSetting disabled = Fixed({Pair("10.0.0.5", "255.0.0.0")}, {}, {});
    disabled.Enabled = 0;

    EXPECT_FALSE(setting.ApplyHostIpSettings(Fixed({Pair("192.168.0.10", "255.255.255.0")}, {}, {})));
    EXPECT_FALSE(setting.ApplyHostIpSettings(disabled));
    Key key(InterfaceKey);
    EXPECT_EQ("text:192.168.0.77", key.Value("DhcpIPAddress"));
    EXPECT_EQ(ListValue({"192.168.0.10"}), key.Value("IPAddress"));
}

TEST_F(CNICIPSettingTest, WithoutAPresentDeviceTheSettingsAreWrittenButTheApplyFails)
{
    InstallXp(false);
    ASSERT_TRUE(setting.SetAdapterKey(NtKey));
    // With no host table entry for the adapter, the values are still written, but the apply
    // reports false.
    EXPECT_FALSE(setting.ApplyHostIpSettings(Fixed({Pair("10.0.0.5", "255.0.0.0")}, {}, {})));
    EXPECT_EQ(ListValue({"10.0.0.5"}), Key(InterfaceKey).Value("IPAddress"));
}

TEST_F(CNICIPSettingTest, RestartMatchesHardwareIdsByContainmentIgnoringCase)
{
    const struct {
        std::string deviceId;
        bool found;
    } cases[] = {
        {"usb\\vid_1a2b&pid_0010", true},
        {"usb\\vid_1a2b&pid_0010&mi_00", true},
        {"USB\\VID_1A2B", false},
        {"USB\\VID_1A2B&PID_0011", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deviceId);
        InstallXp();
        CNICIPSetting fresh;
        ASSERT_TRUE(fresh.SetAdapterKey(NtKey));
        // MatchingDeviceId is rewritten after SetAdapterKey stored Id: a lower-case copy, or one
        // with &mi_00 appended, is found; a truncated id or another PID is not.
        Key(NtKey).Text("MatchingDeviceId", c.deviceId);
        // Clearing the error first means the check below sees only what the restart set:
        // ERROR_NOT_READY, because no simulator listens.
        SetLastError(0);
        EXPECT_EQ(c.found, fresh.RestartAdapterDevice());
        if (c.found) { // asked, but no simulator answered: the restart's own error stays
            EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_READY), GetLastError());
        }
    }
}

TEST_F(CNICIPSettingTest, SearchSkipsDevicesWithoutIdsAndStopsAtUnreadableOnes)
{
    const struct {
        const char* what;
        std::string earlierDeviceId;
        bool found;
    } cases[] = {
        {"earlier device without id", "", true},
        {"earlier device with more ids than fit", "USB\\" + std::string(140, 'X'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier adapter at instance 0001: with no id it is skipped and the search reaches
        // 0007; with a 140-character id the search stops there and the restart fails.
        InstallXp("0001", "{00000000-0000-4000-8000-000000000001}", c.earlierDeviceId, true);
        InstallXp();
        CNICIPSetting fresh;
        ASSERT_TRUE(fresh.SetAdapterKey(NtKey));
        EXPECT_EQ(c.found, fresh.RestartAdapterDevice());
    }
}

TEST_F(CNICIPSettingTest, AdapterObjectAnnouncesHostIpChanges)
{
    struct Sink : NotificationSink {
        void OnNotification(std::uint32_t code) override { codes.push_back(code); }
        std::vector<std::uint32_t> codes;
    } sink;
    ScopedVirtualClock clock(100000);
    InstallXp();
    CNIC nic;
    ASSERT_TRUE(nic.Attach(&sink, NtKey));
    nic.EnableNotifications(true);
    const auto hostIpNotifications = [&] { return std::count(sink.codes.begin(), sink.codes.end(), NotifyHostIp); };
    // A tick with nothing changed announces no host IP change.
    clock.Advance(CNIC::MonitorIntervalMs);
    EXPECT_EQ(0, hostIpNotifications());

    // Creating the interface key with EnableDHCP 1 changes the settings from unset to enabled, and
    // the next tick sends exactly one NotifyHostIp.
    Key(InterfaceKey).Number("EnableDHCP", 1);
    clock.Advance(CNIC::MonitorIntervalMs);
    EXPECT_EQ(1, hostIpNotifications());
}

TEST_F(CNICIPSettingTest, KnownToHostWhileTheHostListsTheAdapter)
{
    ScopedVirtualClock clock(100000);
    InstallXp(false);
    ASSERT_TRUE(setting.SetAdapterKey(NtKey));
    // The host table does not list the guid yet, so the adapter is not known to the host.
    EXPECT_FALSE(setting.IsKnownToHost());
    // After the entry is written and the clock moves on 1000 ms, the adapter reads as known.
    Load(Guid);
    clock.Advance(1000);
    EXPECT_TRUE(setting.IsKnownToHost());
}

} // namespace
