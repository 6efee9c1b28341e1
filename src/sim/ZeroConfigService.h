// The host's own wireless configuration service ("WZCSVC") as the simulator
// sets it up in the machine root: at start from the scenario, and on the
// control socket's zero-config command.
#pragma once
#include "sim/Scenario.h"

#include <optional>
#include <string>

namespace sim {

constexpr const char* kZeroConfigStateWords = "absent, stopped, running";

// One of kZeroConfigStateWords; none for any other word.
std::optional<ZeroConfigState> ParseZeroConfigState(const std::string& word);
// Removes the service, or installs it when missing and sets its state; false when the registry refused.
bool SetZeroConfigState(ZeroConfigState state);

} // namespace sim
