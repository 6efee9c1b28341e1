// The adapter list: discovery in key order, model choice, selection and its
// notifications, removal, presence changes, and the absent adapter.
#include "FakeMiniport.h"
#include "ModelTableScope.h"
#include "Mx10Blocks.h"
#include "TempMachineRoot.h"

#include "adapter/AdapterKeys.h"
#include "adapter/CNICList.h"
#include "models/Models.h"
#include "models/Mx10Records.h"
#include "platform/NdisOids.h"
#include "platform/VirtualClock.h"
#include "profiles/CRegistry.h"

#include <gtest/gtest.h>

namespace {

// Turns a notification code into its four bytes in host memory order, so expected sequences can be
// written as four-letter strings.
std::string CodeText(std::uint32_t code) { return std::string(reinterpret_cast<const char*>(&code), 4); }

// Stands in for the list's owner and keeps every notification in arrival order, so tests can
// compare a whole sequence or search it for one code.
struct RecordingSink : NotificationSink {
    void OnNotification(std::uint32_t code) override { codes.push_back(CodeText(code)); }
    std::vector<std::string> codes;
};

class CNICListTest : public ::testing::Test {
protected:
    // Every adapter the list attaches to is answered by this one fake miniport, so all adapters
    // here report model code 6, the same MAC address and the same country reply.
    CNICListTest()
    {
        RegisterModels();
        driver.Answer(mx10::OID_CONFIGURATION, Mx10ConfigurationReply(6));
        driver.Answer(OID_802_3_CURRENT_ADDRESS, {0, 1, 2, 3, 4, 5});
        driver.Answer(mx10::OID_COUNTRY, {0x53, 0x55, 0, 0});
    }

    // An adapter's key is its instance under the class key; GuidOf gives each instance its own
    // identifier, which the tests also use after "\\Device\\" to mark that adapter absent in the
    // driver.
    static std::string KeyOf(const char* instance) { return std::string(AdapterKeys::ClassNtKey) + "\\" + instance; }
    static std::string GuidOf(const char* instance) { return std::string("{GUID-") + instance + "}"; }
    // Writes the three values an adapter entry gets under HKEY_LOCAL_MACHINE inside the temporary
    // machine root; the default hardware id is one the list accepts, while "pci\\something_else"
    // is left out of the list.
    static void AddAdapter(const char* instance, const char* hardwareId = "USB\\VID_0000&PID_0040")
    {
        CRegistry registry;
        registry.SetRoot(HKEY_LOCAL_MACHINE);
        // An ASSERT in a void helper returns from the helper only, so a failed write stops the
        // helper but the calling test keeps running.
        ASSERT_TRUE(registry.Open("\\" + KeyOf(instance), true));
        registry.WriteText("NetCfgInstanceId", GuidOf(instance));
        registry.WriteText("MatchingDeviceId", hardwareId);
        registry.WriteText("DriverDesc", "Wireless adapter");
    }
    static void RemoveAdapter(const char* instance)
    {
        CRegistry registry;
        registry.SetRoot(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(registry.DeleteKey("\\" + KeyOf(instance)));
    }
    // Reads adapters by index, so the result shows the list's own order.
    std::vector<std::string> Keys()
    {
        std::vector<std::string> keys;
        for (int i = 0; i < list.Count(); ++i)
            keys.push_back(list.AdapterAt(i)->AdapterKey());
        return keys;
    }

    // Members are built in declaration order and destroyed in reverse, so the temporary root
    // exists before the clock, driver and list and outlives them all.
    TempMachineRoot root;
    ModelTableScope modelTable; // the constructor registers the models
    // The virtual clock starts at 10000 ms; moving it by the rescan interval is what makes the
    // list look at the keys again.
    ScopedVirtualClock clock{10000};
    FakeMiniport driver;
    RecordingSink owner;
    CNICList list;
};

TEST_F(CNICListTest, WithoutAdaptersTheAbsentAdapterStandsIn)
{
    // With no adapters Attach still succeeds, and Selected returns the shared absent adapter
    // rather than null, so callers can always use the result.
    ASSERT_TRUE(list.Attach(&owner));
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(-1, list.SelectedIndex());
    EXPECT_FALSE(list.Selected().IsPresent());
    EXPECT_EQ(&CNICList::AbsentAdapter(), &list.Selected());
    EXPECT_EQ(nullptr, list.AdapterAt(0));
    EXPECT_FALSE(list.SelectIndex(0));
}

TEST_F(CNICListTest, SupportedAdaptersAreListedInKeyOrderAndTheFirstPresentOneSelected)
{
    // Instances are added out of key order to show sorting: as strings, "0002" < "0007" < "0010".
    for (const char* instance : {"0010", "0002", "0007"})
        AddAdapter(instance);
    AddAdapter("0004", "pci\\something_else");
    // With 0002 absent, the first present adapter is 0007 at index 1, which is the one selected.
    driver.SetAbsent("\\Device\\" + GuidOf("0002"), true);
    ASSERT_TRUE(list.Attach(&owner));

    EXPECT_EQ((std::vector<std::string>{KeyOf("0002"), KeyOf("0007"), KeyOf("0010")}), Keys());
    EXPECT_EQ(1, list.SelectedIndex());
    EXPECT_EQ(KeyOf("0007"), list.Selected().AdapterKey());
    EXPECT_EQ(6, list.Selected().GetModelCode());
    // Selecting delivers what the adapter held back, refreshes every page, then the list reports its change.
    const std::vector<std::string> expected = {"hang", "iang", "hang", "iang", "jang", "kang", "lang", "mang", "oang", "pang"};
    EXPECT_EQ(expected, owner.codes);

    std::string name;
    // With the flag set, the name is the instance in brackets followed by the DriverDesc value.
    ASSERT_TRUE(CNICList::DisplayName(list.Selected(), true, name));
    EXPECT_EQ("[0007] Wireless adapter", name);
}

TEST_F(CNICListTest, ARemovedAdapterLeavesTheListAndTheNextPresentOneIsSelected)
{
    AddAdapter("0001");
    AddAdapter("0002");
    ASSERT_TRUE(list.Attach(&owner));
    ASSERT_EQ(0, list.SelectedIndex());
    // Drops what Attach delivered, so only codes caused by the removal are checked.
    owner.codes.clear();

    RemoveAdapter("0001");
    // The removal is seen only on the next rescan, so the clock moves exactly one rescan interval.
    clock.Advance(CNICList::RescanIntervalMs);
    EXPECT_EQ(std::vector<std::string>{KeyOf("0002")}, Keys());
    EXPECT_EQ(KeyOf("0002"), list.Selected().AdapterKey());
    EXPECT_NE(owner.codes.end(), std::find(owner.codes.begin(), owner.codes.end(), "oang"));
}

TEST_F(CNICListTest, PresenceChangesAreReportedAndTheSelectedAdapterIsRelayed)
{
    AddAdapter("0001");
    ASSERT_TRUE(list.Attach(&owner));
    owner.codes.clear();
    // Only the driver changes, not the key, so the entry stays in the list while the selected
    // adapter stops being present.
    driver.SetAbsent("\\Device\\" + GuidOf("0001"), true);
    clock.Advance(CNICList::RescanIntervalMs);
    EXPECT_FALSE(list.Selected().IsPresent());
    EXPECT_NE(owner.codes.end(), std::find(owner.codes.begin(), owner.codes.end(), "iang")); // relayed
    EXPECT_EQ("pang", owner.codes.back());
    EXPECT_EQ(KeyOf("0001"), list.Selected().AdapterKey()); // an unplugged adapter keeps its entry
}

TEST_F(CNICListTest, ProfilePolicyGoesToNewAdaptersBeforeAttachAndToTheSelectedOneAfter)
{
    AddAdapter("0001");
    // A policy set before Attach is given to adapters as they are created; after Attach, setting
    // it again changes the selected adapter.
    list.SetAdaptersProfilePolicy(1);
    ASSERT_TRUE(list.Attach(&owner));
    EXPECT_EQ(1, list.Selected().GetProfilePolicy());
    list.SetAdaptersProfilePolicy(2);
    EXPECT_EQ(2, list.Selected().GetProfilePolicy());
}

} // namespace
