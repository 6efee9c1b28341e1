// rx40ctl status and scan against the simulator: one block per adapter with
// its link, and one tab-separated line per scan-list entry in the list's order.
// The commands' waits (scan waits for the monitor tick that reads the
// results) run on a virtual clock.
#include "ModelTableScope.h"
#include "TempMachineRoot.h"
#include "ctl/CommandCapture.h"
#include "ctl/Commands.h"
#include "integration/ScenarioNetworks.h"
#include "integration/SimulatorProcess.h"

#include "platform/VirtualClock.h"
#include "profiles/CRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>

namespace {

// Backroom is hidden and so absent from scan output, Party is an ad-hoc cell, and the first
// address of the DHCP range is the one status reports.
const std::string Scenario = integration::ScenarioJson(
    R"({"mac": "02:52:58:34:30:0A", "country": "US", "driverDate": "2004-06-15"})", {integration::HomeOpen,
    R"({"ssid": "Cafe", "bssid": "02:A0:00:00:00:02", "channel": 1, "band": "b", "signal": -67,
     "security": "wep", "wepKey": "A1B2C3D4E5"},
    {"ssid": "Office", "bssid": "02:A0:00:00:00:03", "channel": 36, "signal": -62, "security": "wpa-psk",
     "passphrase": "correct horse", "cipher": "aes"},
    {"ssid": "Backroom", "hidden": true, "bssid": "02:A0:00:00:00:04", "channel": 11},
    {"ssid": "Party", "bssid": "02:C0:00:00:00:01", "mode": "adhoc", "channel": 3, "signal": -70})"},
    R"("dhcp": {"first": "192.168.40.100", "last": "192.168.40.199"})");

// Status prints this key first, and JoinHomeOnRestart writes to it.
const std::string AdapterKey = "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007";

class StatusScanCommandTest : public ::testing::Test {
protected:
    // Each test gets a fresh simulator process on its temporary root; SetUp stops the test if it
    // did not start.
    void SetUp() override
    {
        simulator = integration::StartSimulatorProcess(root.path(), ScenarioText());
        ASSERT_TRUE(simulator);
    }
    // Virtual so that a derived fixture can supply another scenario before SetUp starts the
    // simulator.
    virtual std::string ScenarioText() const { return Scenario; }

    // The driver joins Home when it starts again with these parameters.
    static void JoinHomeOnRestart()
    {
        // An ASSERT inside this helper returns from the helper only. A failed step records a
        // failure and skips the restart, while the calling test still runs on.
        CRegistry key;
        key.SetRoot(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(key.Open("\\" + AdapterKey, true));
        ASSERT_TRUE(key.WriteText("ssid", "Home"));
        ASSERT_TRUE(key.WriteText("NetBand", "8"));
        integration::ControlSimulator({"restart-device"});
    }

    TempMachineRoot root;
    ScopedVirtualClock clock{100000};
    std::unique_ptr<ChildProcess> simulator;
    ModelTableScope modelTable; // the commands register the adapter
};

TEST_F(StatusScanCommandTest, StatusShowsTheAdapterAndItsLink)
{
    JoinHomeOnRestart();
    const CommandResult status = RunCaptured(RunStatusCommand, {});
    EXPECT_EQ(0, status.code) << status.err;
    // MAC, regional domain and driver date come from the scenario's adapter entry, and the address
    // is the first in the DHCP range. Network, BSSID and channel are Home's after the restart.
    EXPECT_EQ("Adapter key:     " + AdapterKey + "\n"
              "  Adapter name:  {7A3C5E21-94B0-4D6F-8E12-3B5D9C0A4F68}\n"
              "  Model:         6 (MX-10)\n"
              "  Present:       yes\n"
              "  MAC address:   02:52:58:34:30:0A\n"
              "  Regional domain: United States\n"
              "  Driver:        1.2.3.4, Jun 15 2004\n"
              "  IP address:    192.168.40.100\n"
              "  Link:          connected\n"
              "  Network:       Home\n"
              "  BSSID:         02:A0:00:00:00:01\n"
              "  Channel:       6\n"
              "  Rates:         transmit 54 Mbit/s, receive 54 Mbit/s\n"
              "  Signal:        100%\n"
              "  Wireless mode: 54Mbps 802.11g(2.4GHz), 108Mbps 802.11g(2.4GHz)\n",
              status.out);
}

TEST_F(StatusScanCommandTest, StatusShowsAnUnpluggedAdapterAsAbsent)
{
    // Status still exits 0 for an unplugged adapter, printing its block with presence and link
    // turned off.
    integration::ControlSimulator({"unplug"});
    const CommandResult status = RunCaptured(RunStatusCommand, {});
    EXPECT_EQ(0, status.code) << status.err;
    EXPECT_NE(std::string::npos, status.out.find("  Present:       no\n")) << status.out;
    EXPECT_NE(std::string::npos, status.out.find("  Link:          not connected\n")) << status.out;
}

TEST_F(StatusScanCommandTest, ScanPrintsOneLinePerVisibleNetwork)
{
    const CommandResult scan = RunCaptured(RunScanCommand, {});
    // Rows follow the scenario's order, without the hidden Backroom. In the band column, 0x20004
    // is code 2 over bit 0x4, and Office's 0x30008 is code 3 over bit 0x8.
    EXPECT_EQ(0, scan.code) << scan.err;
    // Band: the model's band code in the high 16 bits over the wireless-mode bit.
    EXPECT_EQ("Home\t02:A0:00:00:00:01\t6\t0x20004\tnone\t100\tAccess Point\n"
              "Cafe\t02:A0:00:00:00:02\t1\t0x10002\tWEP\t70\tAccess Point\n"
              "Office\t02:A0:00:00:00:03\t36\t0x30008\tWPA\t90\tAccess Point\n"
              "Party\t02:C0:00:00:00:01\t3\t0x20004\tnone\t68\tAd-Hoc\n",
              scan.out);
    EXPECT_EQ("", scan.err);
}

// A crowded airspace: 2000 networks on the 2.4 GHz channels, far more than
// the buffers of a small list would hold.
class CrowdedScanCommandTest : public StatusScanCommandTest {
protected:
    // Channels run from 1 to 11 as 1 + i % 11.
    static constexpr int Networks = 2000;
    static std::string BssidOf(int i)
    {
        char bssid[18];
        // The high and low bytes of i fill the last two octets, so each i gets its own BSSID; for
        // example, 300 gives 02:B0:00:00:01:2C. The 18 bytes hold 17 characters and the
        // terminator.
        std::snprintf(bssid, sizeof bssid, "02:B0:00:00:%02X:%02X", i >> 8, i & 0xFF);
        return bssid;
    }
    // Each network has its own SSID net-i, its own BSSID and no other fields; the adapter entry
    // gives only MAC and country.
    std::string ScenarioText() const override
    {
        std::vector<std::string> networks;
        for (int i = 0; i < Networks; ++i)
            networks.push_back(R"({"ssid": "net-)" + std::to_string(i) + R"(", "bssid": ")" + BssidOf(i)
                               + R"(", "channel": )" + std::to_string(1 + i % 11) + "}");
        return integration::ScenarioJson(R"({"mac": "02:52:58:34:30:0A", "country": "US"})", networks);
    }
};

TEST_F(CrowdedScanCommandTest, ScanListsEveryNetworkOnce)
{
    const CommandResult scan = RunCaptured(RunScanCommand, {});
    ASSERT_EQ(0, scan.code) << scan.err;
    std::set<std::string> listed;
    std::istringstream lines(scan.out);
    int count = 0;
    // The BSSID is the 17 characters after the first tab. 2000 lines with every BSSID present
    // means each network appears exactly once.
    for (std::string line; std::getline(lines, line); ++count)
        listed.insert(line.substr(line.find('\t') + 1, 17));
    EXPECT_EQ(Networks, count);
    for (int i = 0; i < Networks; ++i)
        EXPECT_TRUE(listed.contains(BssidOf(i))) << BssidOf(i);
}

} // namespace
