// The simulator in-process on the machine root in use, serving on a thread of
// its own until the object goes, with its control socket at hand.
#pragma once
#include "SimSocketClient.h"

#include "platform/Clock.h"
#include "sim/DemoScenario.h"
#include "sim/Simulator.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace simtest {

// The adapter name the demo scenario installs (its instance GUID).
inline const std::string kDemoAdapterName = "{7A3C5E21-94B0-4D6F-8E12-3B5D9C0A4F68}";

class InProcessSimulator {
public:
    explicit InProcessSimulator(const sim::Scenario& scenario = sim::DemoScenario())
        : simulator_(scenario, kDemoAdapterName, Clock::Current())
    {
        std::string error;
        const bool started = simulator_.Start(error);
        EXPECT_TRUE(started) << error;
        if (started)
            server_ = std::thread([this] { simulator_.Run(); });
    }
    ~InProcessSimulator()
    {
        simulator_.Stop();
        if (server_.joinable())
            server_.join();
    }
    InProcessSimulator(const InProcessSimulator&) = delete;
    InProcessSimulator& operator=(const InProcessSimulator&) = delete;

    sim::Simulator& Get() { return simulator_; }

    // One control line and the answer to it.
    static std::string Control(const std::string& line)
    {
        Socket control(sim::Simulator::ControlSocketPath());
        EXPECT_TRUE(control.Connected());
        control.SendLine(line);
        return control.ReceiveLine().value_or("(no answer)");
    }

private:
    sim::Simulator simulator_;
    std::thread server_;
};

} // namespace simtest
