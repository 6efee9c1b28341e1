// The adapter found, opened and monitored on the simulator: presence across
// unplug and plug, the scan list with its filters (and in plain records from
// a driver without WPA), Zero Configuration, and a simulator that dies.
#include "integration/ScenarioNetworks.h"
#include "integration/SimulatorFixture.h"

#include "platform/ByteOrder.h"

namespace {

using namespace integration;

// Alongside visible networks, the scenario holds entries the list must leave out: hidden Backroom,
// TooLong with a 33-byte SSID, and Group, whose first BSSID octet has the group bit set. Two Party
// cells share an SSID on channel 3.
const std::string Scenario = ScenarioJson(R"({"mac": "02:52:58:34:30:0A", "country": "US"})", {HomeOpen, CafeWep,
    R"({"ssid": "Office", "bssid": "02:A0:00:00:00:03", "channel": 36, "security": "wpa-psk",
     "passphrase": "correct horse", "cipher": "aes"},
    {"ssid": "Backroom", "hidden": true, "bssid": "02:A0:00:00:00:04", "channel": 11},
    {"ssid": "TooLong", "ssidLength": 33, "bssid": "02:A0:00:00:00:05", "channel": 11},
    {"ssid": "Group", "bssid": "01:00:5E:00:00:01", "channel": 11},
    {"ssid": "Party", "bssid": "02:C0:00:00:00:01", "mode": "adhoc", "channel": 3, "signal": -70},
    {"ssid": "Party", "bssid": "02:C0:00:00:00:02", "mode": "adhoc", "channel": 3, "signal": -60})"});

class AdapterOnSimulatorTest : public SimulatorFixture {
protected:
    void SetUp() override
    {
        StartSimulator(Scenario);
        AttachList();
    }
    std::vector<std::string> ScanNames()
    {
        std::vector<std::string> names;
        for (const CNICBSSDescription& entry : Adapter().Entries())
            names.push_back(entry.SsidText());
        return names;
    }
    // One Tick after StartScan must read the results and clear the requested flag; a flag still
    // set means the tick took no results.
    void Rescan()
    {
        ASSERT_TRUE(Adapter().StartScan());
        Adapter().SetScanRequested(true);
        Tick();
        ASSERT_FALSE(Adapter().IsScanRequested());
    }
};

TEST_F(AdapterOnSimulatorTest, TheAdapterIsFoundOpenedAndMonitored)
{
    CNIC& nic = Adapter();
    // Model, MAC and driver version are what the simulator reports, and this adapter is also the
    // list's selected one.
    EXPECT_EQ(6, nic.GetModelCode());
    EXPECT_TRUE(nic.IsPresent());
    EXPECT_TRUE(nic.IsOpen());
    EXPECT_EQ(&nic, &list.Selected());
    EXPECT_EQ("02:52:58:34:30:0A", CNIC::FormatMac(nic.macAddress));
    EXPECT_EQ("1.2.3.4", nic.driverVersion);
    EXPECT_FALSE(nic.allowedChannels.empty());
}

TEST_F(AdapterOnSimulatorTest, UnplugMakesItAbsentWithinOneTickAndPlugBringsItBack)
{
    // Clearing the codes first leaves only the notifications caused by the next step.
    owner.codes.clear();
    ControlSimulator({"unplug"});
    Tick();
    EXPECT_FALSE(Adapter().IsPresent());
    EXPECT_EQ(1u, Adapter().disconnected);
    ASSERT_FALSE(owner.codes.empty());
    EXPECT_EQ("iang", owner.codes.back());

    owner.codes.clear();
    ControlSimulator({"plug"});
    Tick();
    EXPECT_TRUE(Adapter().IsPresent());
    // After plug, both notifications arrive within one tick, with "hang" before "iang".
    const auto hang = std::find(owner.codes.begin(), owner.codes.end(), "hang");
    const auto iang = std::find(owner.codes.begin(), owner.codes.end(), "iang");
    ASSERT_NE(owner.codes.end(), hang);
    ASSERT_NE(owner.codes.end(), iang);
    EXPECT_LT(hang, iang);
}

// A device restart (the host applying new network settings) takes the device
// away and brings it back: the next tick finds it gone, a later one re-reads
// it and says so ('hang').
TEST_F(AdapterOnSimulatorTest, ARestartedDeviceIsSeenToLeaveAndComeBack)
{
    owner.codes.clear();
    ControlSimulator({"restart-device"}); // answered once the device is back
    Tick();
    EXPECT_FALSE(Adapter().IsPresent());
    // TickUntil must return true, meaning some later tick found the adapter present again.
    EXPECT_TRUE(TickUntil([&] { return Adapter().IsPresent(); }));
    EXPECT_NE(owner.codes.end(), std::find(owner.codes.begin(), owner.codes.end(), "hang"));
}

TEST_F(AdapterOnSimulatorTest, ScanListsVisibleNetworksAndMergesAdHocCells)
{
    Rescan();
    // Sorted because only the set of names is checked. Backroom, TooLong and Group are left out,
    // and the two Party cells give one entry.
    std::vector<std::string> names = ScanNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"Cafe", "Home", "Office", "Party"}), names);
    const auto& entries = Adapter().Entries();
    const auto party = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.SsidText() == "Party"; });
    ASSERT_NE(entries.end(), party);
    // Mode 0 marks Party as ad-hoc; Office reports WPA and keeps channel 36 from the 5 GHz band.
    EXPECT_EQ(0u, party->InfrastructureMode());
    const auto office = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.SsidText() == "Office"; });
    ASSERT_NE(entries.end(), office);
    EXPECT_EQ(1u, office->Wpa());
    EXPECT_EQ(36, office->Channel());
}

TEST_F(AdapterOnSimulatorTest, ANetworkThatGoesIsAgedOut)
{
    Rescan();
    ControlSimulator({"remove-network", "02:A0:00:00:00:01"});
    Rescan();
    EXPECT_NE(std::string::npos, testing::PrintToString(ScanNames()).find("Home")); // unseen only 1 s
    // Advancing the virtual clock by 5000 puts Home well past its last sighting, so the next
    // rescan must drop it.
    clock.Advance(5000);
    Rescan();
    EXPECT_EQ(std::string::npos, testing::PrintToString(ScanNames()).find("Home"));
}

TEST_F(AdapterOnSimulatorTest, ZeroConfigurationStartedOnTheHostIsNotified)
{
    owner.codes.clear();
    // The host's Zero Configuration state is read on the next tick. Starting it must bring a
    // "lang" notification, and stopping it clears the flag.
    ControlSimulator({"zero-config", "running"});
    Tick();
    EXPECT_TRUE(Adapter().IsZeroConfigActive());
    EXPECT_NE(owner.codes.end(), std::find(owner.codes.begin(), owner.codes.end(), "lang"));

    ControlSimulator({"zero-config", "stopped"});
    Tick();
    EXPECT_FALSE(Adapter().IsZeroConfigActive());
}

TEST_F(AdapterOnSimulatorTest, AKilledSimulatorLeavesTheUtilityRunningAndTheAdapterAbsent)
{
    // SIGKILL then Wait makes sure the process is gone before the ticks; two ticks show the
    // adapter stays absent without the utility failing.
    simulator->Signal(SIGKILL);
    simulator->Wait();
    Tick();
    EXPECT_FALSE(Adapter().IsPresent());
    Tick();
    EXPECT_FALSE(Adapter().IsPresent());
    EXPECT_EQ(1, list.Count()); // the adapter keeps its entry
}

// A driver without WPA answers no association information and lists plain
// 104-byte records; the utility reads them as such.
class PlainRecordsOnSimulatorTest : public SimulatorFixture {
protected:
    void SetUp() override
    {
        // Setting associationInfo to false makes the simulated driver answer without association
        // information, so the list reads plain records.
        StartSimulator(R"({
          "adapter": {"associationInfo": false},
          "networks": [
            {"ssid": "Home", "bssid": "02:A0:00:00:00:01", "channel": 6},
            {"ssid": "Office", "bssid": "02:A0:00:00:00:02", "channel": 11, "security": "wpa-psk",
             "passphrase": "correct horse"}
          ]})");
        AttachList();
    }
};

TEST_F(PlainRecordsOnSimulatorTest, TheFirstTickListsThePlainRecords)
{
    // With no Tick or Rescan in the test, the entries are those listed during SetUp, in scenario
    // order.
    const auto& entries = Adapter().Entries();
    ASSERT_EQ(2u, entries.size());
    for (const CNICBSSDescription& entry : entries) {
        // The first little-endian 32-bit field of each raw record is its length, 104 for a plain
        // record. Neither entry reports WPA, though Office's privacy bit is set.
        EXPECT_EQ(104u, ReadLe32(entry.Raw().data())) << entry.SsidText(); // the record's Length
        EXPECT_EQ(0u, entry.Wpa()) << entry.SsidText();
    }
    EXPECT_EQ("Home", entries[0].SsidText());
    EXPECT_EQ(0u, entries[0].Privacy());
    EXPECT_EQ("Office", entries[1].SsidText());
    EXPECT_EQ(11, entries[1].Channel());
    EXPECT_NE(0u, entries[1].Privacy());
}

} // namespace
