// Every configuration version on the simulator: the driver takes only a block
// of its version's size, so a profile associates through the block for
// versions 3, 4 and 6 and above; version 5 sends none and stays unassociated.
#include "integration/SimulatorFixture.h"

#include "models/Mx10Records.h"

namespace {

using namespace integration;

class ConfigurationVersionTest : public SimulatorFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ConfigurationVersionTest, TheBlockOfTheVersionsSizeAssociatesAndVersionFiveSendsNone)
{
    const int version = GetParam();
    StartSimulator(R"({"adapter": {"configurationVersion": )" + std::to_string(version) + R"(},
        "networks": [{"ssid": "Cafe", "bssid": "02:A0:00:00:00:02", "channel": 1,
                      "security": "wep", "wepKey": "A1B2C3D4E5"}]})");
    AttachList();
    auto& nic = static_cast<CNICMX10&>(Adapter());
    ASSERT_EQ(static_cast<std::uint32_t>(version), nic.ConfigurationVersion());
    clock.Advance(3000);

    CNICProfile profile;
    profile.NICType = 6;
    profile.Reset();
    profile.SSID = "Cafe";
    profile.UsePrivacy = 1;
    ASSERT_TRUE(profile.SetKeyText(0, 0, "A1B2C3D4E5"));
    ASSERT_TRUE(nic.SetWorkingProfile(profile, false)); // the block alone, no driver parameters
    Tick();
    const bool blockSent = mx10::configuration::SizeForVersion(static_cast<std::uint32_t>(version)) != 0;
    EXPECT_EQ(blockSent, nic.disconnected == 0);
    EXPECT_EQ(blockSent ? "Cafe" : "", nic.networkName);
}

INSTANTIATE_TEST_SUITE_P(Versions, ConfigurationVersionTest, ::testing::Values(3, 4, 5, 6, 7));

} // namespace
