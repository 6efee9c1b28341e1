// rx40-sim as the window's tests run it: on a machine root, playing a
// scenario written into that root.
#pragma once
#include "ChildProcess.h"
#include "ModelTableScope.h"
#include "TempMachineRoot.h"

#include "platform/VirtualClock.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace uitest {

// The simulator once it serves; nullptr, with what it said, when it does not come up.
inline std::unique_ptr<ChildProcess> StartScenarioSimulator(const std::filesystem::path& root,
                                                            const std::string& scenario, std::string& errors)
{
    std::filesystem::create_directories(root);
    const std::filesystem::path file = root / "scenario.json";
    std::ofstream(file) << scenario;
    auto simulator = std::make_unique<ChildProcess>(
        std::vector<std::string>{RX40SIM_PATH, "--root", root.string(), "--scenario", file.string()});
    const std::optional<std::string> ready = simulator->OutputLine();
    if (ready && ready->find("serving") != std::string::npos)
        return simulator;
    errors = simulator->Errors();
    return nullptr;
}

// A fresh machine root with the model table and a virtual clock, and the
// simulator serving a scenario there; torn down in the reverse order.
struct SimulatedMachine {
    explicit SimulatedMachine(const std::string& scenario)
        : simulator(StartScenarioSimulator(root.path(), scenario, errors))
    {
    }

    TempMachineRoot root;
    ModelTableScope modelTable; // the window and rx40ctl register the adapter
    ScopedVirtualClock clock{100000};
    std::string errors;
    std::unique_ptr<ChildProcess> simulator; // null when it did not come up
};

} // namespace uitest
