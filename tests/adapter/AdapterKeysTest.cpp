// Finding adapters in the registry by host OS class, naming them, finding
// their driver files, and choosing their model.
#include "HostOsScope.h"
#include "ModelTableScope.h"
#include "TempMachineRoot.h"

#include "adapter/AdapterKeys.h"
#include "adapter/NICModelTable.h"
#include "platform/VersionResource.h"
#include "profiles/CRegistry.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Members are built in declaration order, modelTable before root, and destroyed in reverse.
class AdapterKeysTest : public ::testing::Test {
protected:
    ModelTableScope modelTable;

    // Open's second argument true lets it create the key; the leading backslash roots the path at
    // HKEY_LOCAL_MACHINE. ASSERT_TRUE in this void helper returns only from the helper, not from
    // the test.
    void Key(const std::string& path, const std::map<std::string, std::string>& values)
    {
        CRegistry registry;
        registry.SetRoot(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(registry.Open("\\" + path, true));
        for (const auto& [name, value] : values)
            registry.WriteText(name, value);
    }
    TempMachineRoot root;
};

TEST_F(AdapterKeysTest, XpListsTheNetworkClassSortedAndNamesAdaptersByInstanceId)
{
    HostOsScope host("xp");
    const std::string cls = AdapterKeys::ClassNtKey;
    // The instances are written out of order; List must return them sorted as text: "0002" <
    // "0007" < "0010".
    for (const char* instance : {"0010", "0002", "0007"})
        Key(cls + "\\" + instance, {{"NetCfgInstanceId", std::string("{GUID-") + instance + "}"}});
    EXPECT_EQ((std::vector<std::string>{cls + "\\0002", cls + "\\0007", cls + "\\0010"}), AdapterKeys::List());
    // On xp the adapter's name is its NetCfgInstanceId value.
    EXPECT_EQ("{GUID-0007}", AdapterKeys::AdapterName(cls + "\\0007"));
}

TEST_F(AdapterKeysTest, MeNamesAdaptersByInstanceNumber)
{
    HostOsScope host("me");
    const std::string key = std::string(AdapterKeys::Class9xKey) + "\\0003";
    Key(key, {{"DriverDesc", "Wireless"}});
    EXPECT_EQ(std::vector<std::string>{key}, AdapterKeys::List());
    EXPECT_EQ("0003", AdapterKeys::AdapterName(key));
    // A bare instance number with no class key before it gives an empty name.
    EXPECT_EQ("", AdapterKeys::AdapterName("0003"));
    std::string name;
    // With the third argument true the display name is the driver text prefixed by "[name] "; with
    // false it is the text alone.
    ASSERT_TRUE(AdapterKeys::DisplayName(key, "0003", true, name));
    EXPECT_EQ("[0003] Wireless", name);
    ASSERT_TRUE(AdapterKeys::DisplayName(key, "0003", false, name));
    EXPECT_EQ("Wireless", name);
}

TEST_F(AdapterKeysTest, Nt4FollowsNetworkCardsToServiceParameters)
{
    HostOsScope host("nt4");
    Key(std::string(AdapterKeys::NetworkCardsKey) + "\\1", {{"ServiceName", "RX40MX10"}});
    // Card 2 has no ServiceName, so only card 1 leads anywhere: List yields the Parameters key of
    // service RX40MX10.
    Key(std::string(AdapterKeys::NetworkCardsKey) + "\\2", {{"Title", "no service"}});
    Key("SYSTEM\\CurrentControlSet\\Services\\RX40MX10", {{"ImagePath", "System32\\drivers\\RX40MX10.SYS"}});
    const std::string key = "SYSTEM\\CurrentControlSet\\Services\\RX40MX10\\Parameters";
    Key(key, {{"VendorDesc", "Vendor text"}});
    EXPECT_EQ(std::vector<std::string>{key}, AdapterKeys::List());
    EXPECT_EQ("RX40MX10", AdapterKeys::AdapterName(key));
    // The ImagePath is resolved under the machine root; the expected path has the directories in
    // lower case and forward slashes, and keeps the file name as written.
    EXPECT_EQ((root.path() / "system32/drivers/RX40MX10.SYS").string(), AdapterKeys::DriverFile(key));
    std::string name;
    ASSERT_TRUE(AdapterKeys::DisplayName(key, "RX40MX10", true, name));
    EXPECT_EQ("[RX40MX10] Vendor text", name);
}

TEST_F(AdapterKeysTest, DriverFileAndItsVersion)
{
    const std::string drivers = (root.path() / "system32" / "drivers").string();
    // The driver file gets version 5.1.2600.7, which FileVersionText must read back as dotted
    // text.
    ASSERT_TRUE(WriteVersionResource(drivers + "/MX.SYS", {5, 1, 2600, 7}));
    {
        HostOsScope host("xp");
        const std::string key = std::string(AdapterKeys::ClassNtKey) + "\\0001";
        Key(key, {{"DeviceVxDs", "MX.SYS"}});
        EXPECT_EQ(drivers + "/MX.SYS", AdapterKeys::DriverFile(key));
        EXPECT_EQ("5.1.2600.7", AdapterKeys::FileVersionText(AdapterKeys::DriverFile(key)));
        // A key that does not exist gives no driver file.
        EXPECT_EQ("", AdapterKeys::DriverFile(key + "missing"));
    }
    HostOsScope host("98");
    const std::string key = std::string(AdapterKeys::Class9xKey) + "\\0001";
    Key(key, {{"DeviceVxDs", "MX.SYS"}});
    EXPECT_EQ(drivers + "/MX.SYS", AdapterKeys::DriverFile(key));
    // Once DeviceVxDs names a file that is not on disk, DriverFile returns empty, so it checks
    // that the file exists.
    Key(key, {{"DeviceVxDs", "ABSENT.SYS"}});
    EXPECT_EQ("", AdapterKeys::DriverFile(key));
    EXPECT_EQ("", AdapterKeys::FileVersionText(drivers + "/ABSENT.SYS"));
}

TEST_F(AdapterKeysTest, ModelSelectionByHardwareIdOrNameOfTheChip)
{
    HostOsScope host("xp");
    // An empty hardware id is refused.
    ASSERT_FALSE(NICModelTable::RegisterModel("", 6));
    ASSERT_TRUE(NICModelTable::RegisterModel("USB\\VID_0000&PID_0040", 6));
    // Hardware ids match regardless of case, so this registration lands on the same record, and
    // FindModel finds it at index 0 in mixed case too.
    ASSERT_TRUE(NICModelTable::RegisterModel("usb\\vid_0000&pid_0040", 6)); // same record
    EXPECT_EQ(1u, NICModelTable::Records().size());
    EXPECT_EQ(0, NICModelTable::FindModel("Usb\\Vid_0000&Pid_0040"));

    const std::string cls = AdapterKeys::ClassNtKey;
    Key(cls + "\\0001", {{"NetCfgInstanceId", "{A}"}, {"MatchingDeviceId", "usb\\VID_0000&pid_0040"}});
    Key(cls + "\\0002", {{"NetCfgInstanceId", "{B}"}, {"MatchingDeviceId", "pci\\other"}, {"WlanIOC", "mx-10"}});
    Key(cls + "\\0003", {{"NetCfgInstanceId", "{C}"}, {"MatchingDeviceId", "pci\\other"}});
    Key(cls + "\\0004", {{"MatchingDeviceId", "usb\\VID_0000&pid_0040"}});
    Key(cls + "\\0005", {{"NetCfgInstanceId", "{E}"}});
    // Traced: 0001 matches the registered id in other case, giving 6; 0002 matches no id but its
    // WlanIOC value gives 6; 0003 matches nothing, giving 0; 0004 has the id but no
    // NetCfgInstanceId, giving 1; 0005 has no MatchingDeviceId, giving 1; 0009 does not exist,
    // giving 1.
    const std::pair<const char*, int> cases[] = {{"0001", 6}, {"0002", 6}, {"0003", 0}, {"0004", 1}, {"0005", 1}, {"0009", 1}};
    for (const auto& [instance, code] : cases)
        EXPECT_EQ(code, NICModelTable::SelectModel(cls + "\\" + instance)) << instance;
}

} // namespace
