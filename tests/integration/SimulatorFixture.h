// The utility's adapter list against a real rx40-sim process on a fresh
// machine root. The utility's timers run on a virtual clock, so each monitor
// tick is one Advance; the simulator answers over its socket in real time.
#pragma once
#include "ModelTableScope.h"
#include "TempMachineRoot.h"
#include "integration/SimulatorProcess.h"

#include "adapter/CNICList.h"
#include "models/CNICMX10.h"
#include "models/Models.h"
#include "platform/VirtualClock.h"
#include "StringTable.h"
#include "sim/ControlClient.h"

#include <gtest/gtest.h>

#include <functional>

namespace integration {

inline std::string CodeText(std::uint32_t code) { return std::string(reinterpret_cast<const char*>(&code), 4); }

struct RecordingSink : NotificationSink {
    void OnNotification(std::uint32_t code) override { codes.push_back(CodeText(code)); }
    std::vector<std::string> codes;
};

class SimulatorFixture : public ::testing::Test {
protected:
    // Starts the simulator with a scenario and waits for it to serve.
    void StartSimulator(const std::string& scenarioJson)
    {
        simulator = StartSimulatorProcess(root.path(), scenarioJson);
        ASSERT_TRUE(simulator);
    }

    // Registers the MX-10 and attaches the list, as the window does at start-up.
    void AttachList()
    {
        RegisterModels();
        ASSERT_TRUE(list.Attach(&owner));
        ASSERT_EQ(1, list.Count());
    }

    CNIC& Adapter() { return *list.AdapterAt(0); }

    // One monitor tick of the utility.
    void Tick() { clock.Advance(CNIC::MonitorIntervalMs); }
    // Ticks until done() holds, at most ticks times; whether it came to hold.
    bool TickUntil(const std::function<bool()>& done, int ticks = 3)
    {
        for (int tick = 0; tick < ticks && !done(); ++tick)
            Tick();
        return done();
    }

    TempMachineRoot root;
    ScopedVirtualClock clock{100000};
    std::unique_ptr<ChildProcess> simulator;
    ModelTableScope modelTable;
    RecordingSink owner;
    CNICList list;
};

} // namespace integration
