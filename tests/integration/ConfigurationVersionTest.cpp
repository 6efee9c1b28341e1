// Every configuration version on the simulator: the driver takes only a block
// of its version's size, so a profile associates through the block for
// versions 3, 4 and 6 and above; version 5 sends none and stays unassociated.
#include "Mx10Profile.h"
#include "integration/ScenarioNetworks.h"
#include "integration/SimulatorFixture.h"

namespace {

using namespace integration;

class ConfigurationVersionTest : public SimulatorFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ConfigurationVersionTest, TheBlockOfTheVersionsSizeAssociatesAndVersionFiveSendsNone)
{
    const int version = GetParam();
    StartSimulator(ScenarioJson(R"({"configurationVersion": )" + std::to_string(version) + "}", {CafeWep}));
    AttachList();
    auto& nic = static_cast<CNICMX10&>(Adapter());
    ASSERT_EQ(static_cast<std::uint32_t>(version), nic.ConfigurationVersion());
    clock.Advance(3000);

    CNICProfile profile = Mx10Profile({}, "Cafe");
    profile.UsePrivacy = 1;
    ASSERT_TRUE(profile.SetKeyText(0, 0, "A1B2C3D4E5"));
    ASSERT_TRUE(nic.SetWorkingProfile(profile, false)); // the block alone, no driver parameters
    Tick();
    const bool blockSent = version == 3 || version == 4 || version >= 6;
    EXPECT_EQ(blockSent, nic.disconnected == 0);
    EXPECT_EQ(blockSent ? "Cafe" : "", nic.networkName);
}

INSTANTIATE_TEST_SUITE_P(Versions, ConfigurationVersionTest, ::testing::Values(3, 4, 5, 6, 7));

} // namespace
