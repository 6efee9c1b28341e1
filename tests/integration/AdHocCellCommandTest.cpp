// An ad-hoc profile made with rx40ctl starts its own cell on the simulator in
// the band and on the channel the profile names.
#include "integration/ScenarioNetworks.h"
#include "integration/SimulatorFixture.h"

#include "ctl/CommandCapture.h"
#include "ctl/Commands.h"

namespace {

using namespace integration;

// The scenario gives the adapter this GUID so the commands can name it with --adapter.
const char* const AdapterName = "{6C1E8F52-3D4B-4A2A-8F9E-7B2C3D4E5F60}";
const std::string Scenario = ScenarioJson(
    R"({"mac": "02:52:58:34:30:0D", "guid": ")" + std::string(AdapterName) + R"(", "country": "US"})", {HomeOpen});

class AdHocCellCommandTest : public SimulatorFixture {
protected:
    void SetUp() override { StartSimulator(Scenario); }
};

// The channel the link report of a successful connect shows.
std::string ReportedChannel(const std::string& report)
{
    const std::string label = "Channel:";
    const std::size_t at = report.find(label);
    if (at == std::string::npos)
        return "(none)";
    // Skips the spaces after the label, so "Channel:       11\n" gives "11". A report without the
    // label gives "(none)", which no case expects.
    const std::size_t start = report.find_first_not_of(' ', at + label.size());
    return report.substr(start, report.find('\n', start) - start);
}

TEST_F(AdHocCellCommandTest, TheCellStartsOnTheProfilesChannel)
{
    struct Case {
        std::vector<std::string> options;
        std::string channel;
    };
    // Default modes, g only, and the a band each get a fresh profile Cell0, Cell1 or Cell2, whose
    // SSID equals its name.
    const Case kCases[] = {
        {{"--channel", "11"}, "11"},
        {{"--modes", "g", "--channel", "3"}, "3"},
        {{"--adhoc-band", "a", "--channel", "36"}, "36"},
    };
    int number = 0;
    for (const auto& [options, channel] : kCases) {
        const std::string name = "Cell" + std::to_string(number++);
        std::vector<std::string> add = {"add", "--adapter", AdapterName, "--name", name, "--ssid", name, "--adhoc"};
        add.insert(add.end(), options.begin(), options.end());
        // A failed add or connect stops the whole test, not just its case.
        ASSERT_EQ(0, RunCaptured(RunProfileCommand, add).code) << name;
        const CommandResult connected = RunCaptured(RunConnectCommand, {"--adapter", AdapterName, name});
        ASSERT_EQ(0, connected.code) << connected.err;
        // The report's channel is the one the cell started on, which must match the profile.
        EXPECT_EQ(channel, ReportedChannel(connected.out)) << connected.out;
    }
}

} // namespace
