// Whether the host's own wireless configuration service manages an adapter,
// and switching its management of that one adapter on or off. Acts on
// Windows XP only; elsewhere the adapter counts as not managed.
#pragma once
#include "platform/ServiceManager.h"

#include <cstdint>
#include <string>

class ZeroConfigControl {
public:
    static constexpr const char* ServiceName = "WZCSVC";
    static constexpr DWORD ManagedFlag = 0x8000;
    static constexpr std::uint32_t StopTimeoutMs = 30000;

    // adapterName: the adapter's NetCfgInstanceId.
    static bool IsManagedByZeroConfig(const std::string& adapterName);
    static bool SetZeroConfigControl(const std::string& adapterName, bool managed);
    static bool StopServiceAndWait(SC_HANDLE service, std::uint32_t timeoutMs);
    static std::string InterfaceKey(const std::string& adapterName);
};
