// rx40-sim as a separate process on a test's machine root, started with a
// scenario and waited for until it serves (every wait bounded).
#pragma once
#include "ChildProcess.h"

#include "sim/ControlClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace integration {

// The serving simulator, or none (with the test failed) when it does not come up.
inline std::unique_ptr<ChildProcess> StartSimulatorProcess(const std::filesystem::path& root, const std::string& scenarioJson)
{
    const std::filesystem::path file = root / "scenario.json";
    std::ofstream(file) << scenarioJson;
    auto simulator = std::make_unique<ChildProcess>(
        std::vector<std::string>{RX40SIM_PATH, "--root", root.string(), "--scenario", file.string()});
    const std::optional<std::string> ready = simulator->OutputLine();
    if (ready && ready->find("serving") != std::string::npos)
        return simulator;
    ADD_FAILURE() << "rx40-sim did not come up: " << simulator->Errors();
    return nullptr;
}

// One command to the serving simulator, such as {"unplug"}; its output is dropped.
inline void ControlSimulator(const std::vector<std::string>& words)
{
    testing::internal::CaptureStdout();
    const int code = sim::RunControlClient(words);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(0, code) << testing::PrintToString(words);
}

} // namespace integration
