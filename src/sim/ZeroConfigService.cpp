/*
 * Turns the three state words into states and applies a state through the service manager. Absent
 * removes the service. Any other state installs it and then sets it running or stopped.
 */
#include "sim/ZeroConfigService.h"

#include "platform/ServiceManager.h"

namespace sim {

namespace {

constexpr const char* kServiceName = "WZCSVC";
constexpr const char* kDisplayName = "Wireless Zero Configuration";

} // namespace

std::optional<ZeroConfigState> ParseZeroConfigState(const std::string& word)
{
    if (word == "absent")
        return ZeroConfigState::Absent;
    if (word == "stopped")
        return ZeroConfigState::Stopped;
    if (word == "running")
        return ZeroConfigState::Running;
    return std::nullopt;
}

bool SetZeroConfigState(ZeroConfigState state)
{
    if (state == ZeroConfigState::Absent)
        return RemoveHostService(kServiceName);
    // The state is set only if the install succeeded.
    return InstallHostService(kServiceName, kDisplayName)
        && SetServiceState(kServiceName, state == ZeroConfigState::Running ? SERVICE_RUNNING : SERVICE_STOPPED);
}

} // namespace sim
