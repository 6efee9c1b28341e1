// The adapter object beside another program on the same profile store: it
// follows that program's changes within a tick and applies again the working
// profile that program applied, never a stale or made-up one of its own.
#include "FakeMiniport.h"
#include "Mx10Profile.h"
#include "TempMachineRoot.h"

#include "adapter/AdapterKeys.h"
#include "adapter/CNIC.h"
#include "platform/NdisOids.h"
#include "platform/VirtualClock.h"
#include "profiles/CRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

const std::string Guid = "{AAAAAAAA-0000-4000-8000-000000000002}";
const std::string Key = std::string(AdapterKeys::ClassNtKey) + "\\0002";
const std::string Store = ProfileStorePath("RX40", Guid);

struct RecordingSink : NotificationSink {
    void OnNotification(std::uint32_t code) override { codes.push_back(code); }
    long Count(std::uint32_t code) const { return std::count(codes.begin(), codes.end(), code); }
    std::vector<std::uint32_t> codes;
};

// An adapter that is there, without a link.
struct IdleNic : CNIC {
    bool RefreshStatic() override { return true; }
    bool RefreshDynamic(bool& changed) override
    {
        changed = false;
        return true;
    }
};

CNICProfile Profile(const std::string& name, const std::string& ssid)
{
    CNICProfile profile = Mx10Profile(name, ssid);
    profile.NetworkMode = CNICProfile::kAdHoc; // always in range
    return profile;
}

// One run of another program on the adapter's profile store.
void OtherProgram(const std::function<void(CNICProfileManager&)>& change)
{
    CNICProfileManager other;
    other.Initialize(Store);
    change(other);
}

class SharedProfilesTest : public ::testing::Test {
protected:
    SharedProfilesTest()
    {
        CRegistry registry;
        registry.SetRoot(HKEY_LOCAL_MACHINE);
        registry.Open("\\" + Key, true);
        registry.WriteText("NetCfgInstanceId", Guid);
        driver.Answer(OID_802_3_CURRENT_ADDRESS, {0, 1, 2, 3, 4, 5});
        nic.Attach(&sink, Key);
        nic.EnableNotifications(true);
    }

    void Tick() { clock.Advance(CNIC::MonitorIntervalMs); }

    TempMachineRoot root;
    ScopedVirtualClock clock{50000};
    FakeMiniport driver{"\\Device\\" + Guid};
    RecordingSink sink;
    IdleNic nic;
};

// Another program adds a profile (and with it switches automatic selection
// on, which then applies it in the same tick): one notice either way.
TEST_F(SharedProfilesTest, AnotherProgramsChangeIsFollowedWithinATickWithOneNotice)
{
    for (const std::int32_t policy : {0, 1}) {
        clock.Advance(CNIC::ConnectWindowMs);
        OtherProgram([policy](CNICProfileManager& other) {
            other.AddOrReplace(Profile("Cell " + std::to_string(policy), "Cell"), -1);
            other.SetProfilePolicy(policy);
        });
        sink.codes.clear();
        Tick();
        EXPECT_EQ(1, sink.Count(NotifyProfileStatus)) << "policy " << policy;
        EXPECT_EQ("Cell " + std::to_string(policy), nic.GetProfile(0).ProfileName) << "policy " << policy;
        EXPECT_EQ(policy, nic.GetProfilePolicy());
        EXPECT_EQ(policy == 1 ? "Cell" : "", nic.GetWorkingProfile().SSID) << "policy " << policy;
        nic.SetProfilePolicy(0);
        sink.codes.clear();
        Tick();
        EXPECT_EQ(0, sink.Count(NotifyProfileStatus)) << "policy " << policy << ", the tick after";
    }
}

// The working profile made up at start from the adapter's key was never
// applied: applying it again would undo the driver's own parameters.
TEST_F(SharedProfilesTest, NothingIsAppliedAgainBeforeAnyProgramApplied)
{
    clock.Advance(CNIC::ConnectWindowMs);
    EXPECT_FALSE(nic.HasAppliedWorkingProfile());
    EXPECT_FALSE(nic.ReapplyWorkingProfile());
    OtherProgram([](CNICProfileManager& other) { EXPECT_FALSE(other.HasAppliedWorkingProfile()); });
}

// The other program applied its profile after this one's, and no tick has
// read it yet: applying again takes the other program's, not the stale one.
TEST_F(SharedProfilesTest, ApplyingAgainTakesWhatAnotherProgramAppliedLast)
{
    clock.Advance(CNIC::ConnectWindowMs);
    nic.SetWorkingProfile(Profile("Own", "Home"), true);
    clock.Advance(CNIC::ConnectWindowMs + CNIC::MonitorIntervalMs);
    OtherProgram([](CNICProfileManager& other) { other.SetWorkingProfile(Profile("Theirs", "Cafe"), true); });
    sink.codes.clear();
    EXPECT_TRUE(nic.ReapplyWorkingProfile());
    EXPECT_EQ("Cafe", nic.GetWorkingProfile().SSID);
    EXPECT_EQ(1, sink.Count(NotifyProfileStatus));
    OtherProgram([](CNICProfileManager& other) { EXPECT_EQ("Cafe", other.GetWorkingProfile().SSID); });
}

} // namespace
