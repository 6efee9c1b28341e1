// Automatic profile selection: rating the saved profiles against the link
// and the scan list, and which profile is applied when.
#include "FakeMiniport.h"
#include "Mx10Profile.h"
#include "TempMachineRoot.h"
#include "ScanRecordBuilder.h"

#include "adapter/AdapterKeys.h"
#include "adapter/CNIC.h"
#include "platform/NdisOids.h"
#include "platform/VirtualClock.h"
#include "profiles/CRegistry.h"

#include <gtest/gtest.h>

namespace {

const std::string Guid = "{AAAAAAAA-0000-4000-8000-000000000001}";
// The fixture writes Guid as this key's NetCfgInstanceId, and the fake driver is reached under
// "\\Device\\" plus the same Guid, so Attach ties the two together.
const std::string Key = std::string(AdapterKeys::ClassNtKey) + "\\0001";

struct NullSink : NotificationSink {
    void OnNotification(std::uint32_t) override {}
};

// An adapter whose link the test sets.
struct LinkNic : CNIC {
    bool RefreshStatic() override { return true; }
    // The link follows linkUp: disconnected is 1 while it is down, and the network name is set
    // only while it is up.
    bool RefreshDynamic(bool& changed) override
    {
        changed = false;
        disconnected = linkUp ? 0 : 1;
        networkName = linkUp ? linkName : "";
        infrastructure = 1;
        privacy = 0;
        return true;
    }
    int GetModelCode() const override { return 6; }
    bool linkUp = false;
    std::string linkName;
};

CNICProfile Profile(const std::string& name, const std::string& ssid, bool checked = true, bool adHoc = false)
{
    CNICProfile profile = Mx10Profile(name, ssid);
    profile.IsChecked = checked ? 1 : 0;
    profile.NetworkMode = adHoc ? CNICProfile::kAdHoc : CNICProfile::kInfrastructure;
    return profile;
}

class AutoSelectionTest : public ::testing::Test {
protected:
    AutoSelectionTest()
    {
        CRegistry registry;
        registry.SetRoot(HKEY_LOCAL_MACHINE);
        registry.Open("\\" + Key, true);
        registry.WriteText("NetCfgInstanceId", Guid);
        // The fake driver answers the current-address query, which the request channel uses to
        // probe for the adapter.
        driver.Answer(OID_802_3_CURRENT_ADDRESS, {0, 1, 2, 3, 4, 5});
        // Scan records are built on 2437000 kHz, which is channel 6, one of the allowed channels.
        nic.allowedChannels = {1, 6, 11};
    }

    void Start(std::vector<CNICProfile> profiles, std::int32_t policy = 1)
    {
        ASSERT_TRUE(nic.Attach(&sink, Key));
        // Adding in reverse, each at the top, leaves the given order: for {A, B}, B goes in first
        // and A on top of it, so A is index 0 and B index 1.
        for (auto it = profiles.rbegin(); it != profiles.rend(); ++it)
            nic.AddOrReplace(*it, -1); // each goes to the top
        // Policy 1, the default here, turns automatic selection on; the first test shows that 0
        // rates and applies nothing.
        nic.SetProfilePolicy(policy);
    }

    void InRange(const std::vector<std::string>& ssids)
    {
        std::vector<std::uint8_t> records;
        // The last BSSID byte starts at 1 and counts up, so each SSID is a distinct network.
        std::uint8_t last = 1;
        for (const std::string& ssid : ssids) {
            const auto record = ScanRecordBuilder().Bssid({0, 0x11, 0x22, 0x33, 0x44, last++}).Ssid(ssid)
                                    .FrequencyKHz(2437000).NetworkType(1).Bytes();
            records.insert(records.end(), record.begin(), record.end());
        }
        nic.MergeExtended(static_cast<std::uint32_t>(ssids.size()), records.data(), records.size());
    }

    std::string Working() { return nic.GetWorkingProfile().SSID; }
    EProfileStatus StatusOf(int index) { return nic.GetProfile(index).Status; }

    TempMachineRoot root;
    // Virtual time starts at 50000 ms; the tests move it only by Advance.
    ScopedVirtualClock clock{50000};
    FakeMiniport driver{"\\Device\\" + Guid};
    NullSink sink;
    LinkNic nic;
};

TEST_F(AutoSelectionTest, WithThePolicyOffNothingIsRatedOrApplied)
{
    Start({Profile("A", "Alpha")}, 0);
    InRange({"Alpha"});
    clock.Advance(20000);
    EXPECT_EQ(ProfileStatusNone, StatusOf(0));
    EXPECT_EQ("", Working());
}

TEST_F(AutoSelectionTest, TheFirstInRangeIsAppliedThenTheNextAfterTheRetryInterval)
{
    Start({Profile("A", "Alpha"), Profile("B", "Beta")});
    InRange({"Alpha", "Beta"});
    clock.Advance(1000);
    // Traced: at 1000 ms Alpha is already rated in range but not yet applied; at 2000 ms it is.
    EXPECT_EQ(ProfileStatusInRange, StatusOf(0)); // still inside the connect window
    EXPECT_EQ("", Working());
    clock.Advance(1000);
    EXPECT_EQ("Alpha", Working());
    EXPECT_EQ(ProfileStatusApplied, StatusOf(0));
    EXPECT_EQ(ProfileStatusInRange, StatusOf(1));

    // Alpha stays in force for the retry interval and a little more, then the walk moves to the
    // next in-range profile.
    clock.Advance(CNIC::InitialRetryMs);
    EXPECT_EQ("Alpha", Working()); // not associated, but no more than the retry interval has passed
    clock.Advance(1000);
    EXPECT_EQ("Beta", Working());
}

TEST_F(AutoSelectionTest, WrappingRoundDoublesTheRetryInterval)
{
    Start({Profile("A", "Alpha"), Profile("B", "Beta")});
    // With no scan records the walk still starts at the top profile; each 7000 ms step moves one
    // place, and the step from Beta back to Alpha doubles the retry interval.
    clock.Advance(2000); // nothing in range: the walk starts at the top
    EXPECT_EQ("Alpha", Working());
    clock.Advance(7000);
    EXPECT_EQ("Beta", Working());
    EXPECT_EQ(CNIC::InitialRetryMs, nic.RetryInterval());
    clock.Advance(7000);
    EXPECT_EQ("Alpha", Working());
    EXPECT_EQ(2 * CNIC::InitialRetryMs, nic.RetryInterval());
}

TEST_F(AutoSelectionTest, AnAssociatedCheckedProfileBecomesTheWorkingOne)
{
    Start({Profile("A", "Alpha"), Profile("B", "Beta")});
    InRange({"Alpha", "Beta"});
    clock.Advance(2000);
    ASSERT_EQ("Alpha", Working());
    // Once the link reports Beta, a checked saved profile, Beta becomes the working profile even
    // though Alpha was applied.
    nic.linkUp = true;
    nic.linkName = "Beta";
    clock.Advance(3000);
    EXPECT_EQ("Beta", Working());
    clock.Advance(1000);
    EXPECT_EQ(ProfileStatusAssociated, StatusOf(1));
    EXPECT_EQ(ProfileStatusInRange, StatusOf(0));
}

TEST_F(AutoSelectionTest, WithoutCheckedProfilesANetworkThatDoesNotExistIsAppliedOnce)
{
    Start({Profile("A", "Alpha", false)});
    // Policy off, profile 0, which is unchecked, is put in force by hand, then the policy is
    // turned back on, so no checked profile is left to choose.
    nic.SetProfilePolicy(0);
    clock.Advance(3000);
    nic.SetWorkingProfile(nic.GetProfile(0), false); // a saved profile in force, connected now
    nic.SetProfilePolicy(1);
    clock.Advance(3000);
    const std::string random = Working();
    // The applied name is 32 characters, each from 'A' to 'y', and it is the same 10000 ms later:
    // it is applied once, not renewed.
    EXPECT_EQ(32u, random.size());
    EXPECT_TRUE(std::all_of(random.begin(), random.end(), [](char c) { return c >= 'A' && c <= 'y'; }));
    clock.Advance(10000);
    EXPECT_EQ(random, Working());
}

TEST_F(AutoSelectionTest, AnAdHocProfileIsAlwaysInRange)
{
    // No scan records exist, yet only the ad hoc profile is rated in range and it becomes the
    // working one.
    Start({Profile("I", "Infra"), Profile("H", "Cell", true, true)});
    clock.Advance(1000);
    EXPECT_EQ(ProfileStatusNone, StatusOf(0));
    EXPECT_EQ(ProfileStatusInRange, StatusOf(1));
    clock.Advance(1000);
    EXPECT_EQ("Cell", Working());
}

} // namespace
