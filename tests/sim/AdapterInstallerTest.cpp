// What the simulator installs for each host OS class: the keys and values the
// utility's adapter enumeration reads, the installer's country key, and the
// driver file with its version and date; installing again only updates.
#include "HostOsScope.h"
#include "TempMachineRoot.h"

#include "StringTable.h"
#include "platform/HostOs.h"
#include "platform/VersionResource.h"
#include "profiles/CRegistry.h"
#include "sim/AdapterInstaller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <sys/stat.h>

namespace {

using Values = std::map<std::string, std::string>;

// Every text value of a key, or nothing when the key is missing.
std::optional<Values> TextValues(const std::string& path)
{
    // The path is given relative to HKEY_LOCAL_MACHINE, and a missing key returns nullopt. A test
    // can therefore compare against a Values map or check that the key is absent.
    CRegistry registry;
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    if (!registry.OpenForRead("\\" + path))
        return std::nullopt;
    std::vector<std::string> names;
    registry.ListValues(names);
    Values values;
    for (const std::string& name : names)
        values[name] = registry.ValueKind(name) == CRegistry::KindNumber ? std::to_string(registry.ReadNumber(name))
                                                                         : registry.ReadText(name);
    return values;
}

// Adapter instance 0007 under the network class key; this is where the xp and 2000 hosts keep the
// adapter.
const std::string kClassKey = "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007";
// The key the 98 and me hosts use for the same instance.
const std::string kNetKey = "System\\CurrentControlSet\\Services\\Class\\Net\\0007";
// The nt4 driver service key, whose Parameters subkey holds the adapter values.
const std::string kServiceKey = "SYSTEM\\CurrentControlSet\\Services\\RX40MX10";
// Used as NetCfgInstanceId, as the adapter name on xp and 2000, and in the Tcpip interface key
// name.
const std::string kGuid = "{7A3C5E21-94B0-4D6F-8E12-3B5D9C0A4F68}";

// One host OS class with its expected adapter name, key and exact value set. PrintTo prints only
// the host, so test names show it.
struct HostCase {
    const char* host;
    std::string adapterName;
    std::string adapterKey;
    Values adapterValues;
    friend void PrintTo(const HostCase& c, std::ostream* out) { *out << c.host; }
};

class InstallPerHostTest : public ::testing::TestWithParam<HostCase> {
protected:
    TempMachineRoot root;
};

TEST_P(InstallPerHostTest, WritesTheAdapterKeyTheHostWould)
{
    HostOsScope host(GetParam().host);
    // These default settings are what the expected names, keys and values in the table below
    // describe.
    const sim::AdapterInstaller installer{sim::AdapterSettings{}};
    std::string error;
    ASSERT_TRUE(installer.Install(error)) << error;
    EXPECT_EQ(GetParam().adapterName, installer.AdapterName());
    EXPECT_EQ(GetParam().adapterKey, installer.AdapterKey());
    // The whole value set must match, so an extra or missing value fails.
    EXPECT_EQ(GetParam().adapterValues, TextValues(GetParam().adapterKey));
    EXPECT_EQ((Values{{"ParamDesc", "Short Preamble"}, {"default", "1"}}),
              TextValues(GetParam().adapterKey + "\\Ndi\\Params\\shortPreamble"));
    EXPECT_EQ((Values{{"ParamDesc", "Channel"}, {"default", "6"}}), TextValues(GetParam().adapterKey + "\\Ndi\\Params\\Channel"));
    // The installer's country key, with the code and its description.
    EXPECT_EQ((Values{{"Domain", "US"}, {"DomainDesc", "United States"}}), TextValues("SOFTWARE\\TRELVO\\RX40"));
}

// The expected hardware ID is read from the string table, not written out here.
const std::string kHardwareId = LoadString(IDS_MX10_HARDWARE_ID);
const std::string kDesc = "TRELVO SKYVANE RX40 Wireless LAN Adapter";

// xp and 2000 name the adapter by GUID under the class key; 98 and me by instance number under the
// Net key, without NetCfgInstanceId; nt4 by service name under Parameters, with VendorDesc in
// place of DriverDesc and no DeviceVxDs.
INSTANTIATE_TEST_SUITE_P(
    Hosts, InstallPerHostTest,
    ::testing::Values(HostCase{"xp", kGuid, kClassKey,
                               Values{{"MatchingDeviceId", kHardwareId}, {"NetCfgInstanceId", kGuid}, {"DriverDesc", kDesc},
                                      {"DeviceVxDs", "RX40MX10.SYS"}, {"WlanIOC", "MX-10"}}},
                      HostCase{"2000", kGuid, kClassKey,
                               Values{{"MatchingDeviceId", kHardwareId}, {"NetCfgInstanceId", kGuid}, {"DriverDesc", kDesc},
                                      {"DeviceVxDs", "RX40MX10.SYS"}, {"WlanIOC", "MX-10"}}},
                      HostCase{"98", "0007", kNetKey,
                               Values{{"MatchingDeviceId", kHardwareId}, {"DriverDesc", kDesc}, {"DeviceVxDs", "RX40MX10.SYS"},
                                      {"WlanIOC", "MX-10"}}},
                      HostCase{"me", "0007", kNetKey,
                               Values{{"MatchingDeviceId", kHardwareId}, {"DriverDesc", kDesc}, {"DeviceVxDs", "RX40MX10.SYS"},
                                      {"WlanIOC", "MX-10"}}},
                      HostCase{"nt4", "RX40MX10", kServiceKey + "\\Parameters",
                               Values{{"MatchingDeviceId", kHardwareId}, {"WlanIOC", "MX-10"}, {"VendorDesc", kDesc}}}));

TEST(AdapterInstallerTest, Nt4ListsTheCardAndItsDriverService)
{
    TempMachineRoot root;
    HostOsScope host("nt4");
    sim::AdapterSettings adapter;
    // Instance "0012" is listed under NetworkCards as "12", without the leading zeros.
    adapter.instance = "0012";
    adapter.serviceName = "SKYV1";
    adapter.driverFile = "SKYV1.SYS";
    std::string error;
    ASSERT_TRUE(sim::AdapterInstaller(adapter).Install(error)) << error;
    EXPECT_EQ((Values{{"ServiceName", "SKYV1"}, {"Description", kDesc}}),
              TextValues("Software\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards\\12"));
    const auto service = TextValues("SYSTEM\\CurrentControlSet\\Services\\SKYV1");
    ASSERT_TRUE(service);
    // ImagePath is relative to the system root, not an absolute path.
    EXPECT_EQ("System32\\drivers\\SKYV1.SYS", service->at("ImagePath"));
    EXPECT_TRUE(std::filesystem::exists(root.path() / "system32" / "drivers" / "SKYV1.SYS"));
}

TEST(AdapterInstallerTest, DriverFileCarriesTheVersionAndDate)
{
    TempMachineRoot root;
    sim::AdapterSettings adapter;
    adapter.driverVersion = {5, 0, 2195, 17};
    adapter.driverDate = std::chrono::year_month_day{std::chrono::year{2003}, std::chrono::month{11}, std::chrono::day{2}};
    std::string error;
    ASSERT_TRUE(sim::AdapterInstaller(adapter).Install(error)) << error;
    const std::filesystem::path file = root.path() / "system32" / "drivers" / "RX40MX10.SYS";
    FileVersion version{};
    ASSERT_TRUE(ReadVersionResource(file, version));
    EXPECT_EQ((FileVersion{5, 0, 2195, 17}), version);
    struct stat status {};
    ASSERT_EQ(0, stat(file.c_str(), &status));
    std::tm utc{};
    // The modification time is read as UTC, so the check does not shift with the local time zone.
    gmtime_r(&status.st_mtime, &utc);
    char date[16];
    std::strftime(date, sizeof(date), "%Y-%m-%d", &utc);
    EXPECT_STREQ("2003-11-02", date);
}

TEST(AdapterInstallerTest, InstallingAgainUpdatesAndKeepsWhatOthersWrote)
{
    TempMachineRoot root;
    sim::AdapterSettings adapter;
    std::string error;
    ASSERT_TRUE(sim::AdapterInstaller(adapter).Install(error)) << error;
    {
        CRegistry registry;
        registry.SetRoot(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(registry.Open("\\" + kClassKey, true));
        // A value the installer never writes must survive a second install.
        registry.WriteText("ssid", "Harbour Open"); // a driver parameter the utility wrote
    }
    adapter.driverDesc = "Renamed Adapter";
    // A new country replaces both Domain and DomainDesc on reinstall.
    adapter.country = "CA";
    ASSERT_TRUE(sim::AdapterInstaller(adapter).Install(error)) << error;
    const auto values = TextValues(kClassKey);
    ASSERT_TRUE(values);
    EXPECT_EQ("Renamed Adapter", values->at("DriverDesc"));
    EXPECT_EQ("Harbour Open", values->at("ssid"));
    EXPECT_EQ((Values{{"Domain", "CA"}, {"DomainDesc", "Canada"}}), TextValues("SOFTWARE\\TRELVO\\RX40"));
}

TEST(AdapterInstallerTest, TcpipKeyStartsWithDhcpAndKeepsWhatTheUserSet)
{
    TempMachineRoot root;
    // The Tcpip interface key is named by the adapter GUID.
    const std::string tcpipKey = "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\" + kGuid;
    const sim::AdapterInstaller installer{sim::AdapterSettings{}};
    EXPECT_EQ(tcpipKey, installer.TcpipKey());
    std::string error;
    ASSERT_TRUE(installer.Install(error)) << error;
    CRegistry key;
    key.SetRoot(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.Open("\\" + tcpipKey, true));
    EXPECT_EQ(1, key.ReadNumber("EnableDHCP"));
    std::string addresses;
    ASSERT_LT(0, key.ReadTextList("IPAddress", addresses));
    EXPECT_EQ(std::string("0.0.0.0\0\0", 9), addresses);
    // A user's change to EnableDHCP must survive the next install, which only updates.
    key.WriteNumber("EnableDHCP", 0);
    ASSERT_TRUE(installer.Install(error)) << error;
    EXPECT_EQ(0, key.ReadNumber("EnableDHCP"));
}

TEST(AdapterInstallerTest, NoTcpipKeyWhereTheHostKeepsItsSettingsElsewhere)
{
    // Each host gets a fresh machine root, so no host sees keys written under another.
    for (const char* host : {"98", "me", "nt4"}) {
        TempMachineRoot root;
        HostOsScope scope(host);
        const sim::AdapterInstaller installer{sim::AdapterSettings{}};
        std::string error;
        ASSERT_TRUE(installer.Install(error)) << error;
        EXPECT_EQ("", installer.TcpipKey()) << host;
        EXPECT_FALSE(TextValues("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\" + kGuid)) << host;
    }
}

TEST(AdapterInstallerTest, DomainDescriptionFromTheScenarioOrTheCountry)
{
    sim::AdapterSettings adapter;
    adapter.country = "JP";
    EXPECT_EQ("Japan", sim::AdapterInstaller(adapter).DomainDescription());
    adapter.country = "BR";
    // An unknown country code is its own description, and an explicit domainDesc overrides either.
    EXPECT_EQ("BR", sim::AdapterInstaller(adapter).DomainDescription());
    adapter.domainDesc = "Brasil";
    EXPECT_EQ("Brasil", sim::AdapterInstaller(adapter).DomainDescription());
}

} // namespace
