/*
 * Reports and changes whether the host's wireless configuration service manages one adapter, on
 * Windows XP only. IsManagedByZeroConfig reads the answer from the service's state and the
 * interface's flags in the registry, and keeps the last answer per thread keyed by registry
 * version. SetZeroConfigControl must change the flag while the service is stopped, so it stops the
 * service, waits for it, writes the bit, then starts the service again.
 */
#include "adapter/ZeroConfigControl.h"

#include "platform/Clock.h"
#include "platform/HostOs.h"
#include "platform/RegistryDatabase.h"
#include "profiles/CRegistry.h"

#include <algorithm>
#include <optional>

namespace {

constexpr const char* ControlFlagsValue = "ControlFlags";
// Wait hints up to this long are slept in tenths; longer hints get the fixed LongWaitSleepMs.
constexpr std::uint32_t LongWaitHintMs = 30000;
constexpr std::uint32_t LongWaitSleepMs = 3000;
// A wait hint of 0 would make the wait a busy loop; wait at least this long between looks.
constexpr std::uint32_t MinimumSleepMs = 100;

// Asks for full access first and falls back to read access; a manager or service that cannot be
// opened or queried counts as not running.
bool IsServiceRunning()
{
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!manager)
        manager = OpenSCManagerA(nullptr, nullptr, GENERIC_READ);
    if (!manager)
        return false;
    SERVICE_STATUS status;
    SC_HANDLE service = OpenServiceA(manager, ZeroConfigControl::ServiceName, SERVICE_QUERY_STATUS);
    const bool running = service && QueryServiceStatus(service, &status) && status.dwCurrentState == SERVICE_RUNNING;
    if (service)
        CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return running;
}

// A hint of 2000 ms sleeps 200 ms, a hint of 500 ms gives 50 ms and is raised to 100, and a hint
// of 60000 ms sleeps 3000 ms.
std::uint32_t SleepFor(const SERVICE_STATUS& status)
{
    const std::uint32_t sleep = status.dwWaitHint <= LongWaitHintMs ? status.dwWaitHint / 10 : LongWaitSleepMs;
    return std::max(sleep, MinimumSleepMs);
}

// Sets or clears the managed bit of the interface's flags, creating its key if needed.
void WriteManagedFlag(const std::string& adapterName, bool managed)
{
    CRegistry registry;
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    if (!registry.Open(ZeroConfigControl::InterfaceKey(adapterName), true))
        return;
    // Only the managed bit changes; every other bit in the stored flags is written back as it was
    // read.
    const auto flags = static_cast<DWORD>(registry.ReadNumber(ControlFlagsValue));
    const DWORD updated = managed ? flags | ZeroConfigControl::ManagedFlag : flags & ~ZeroConfigControl::ManagedFlag;
    registry.WriteNumber(ControlFlagsValue, static_cast<std::int32_t>(updated));
}

// The last answer for an adapter, good while the registry, where the service
// keeps its state and the interface its flags, is unchanged.
struct ManagedAnswer {
    std::string adapterName;
    bool administrator = false;
    RegistryDatabase::Version version;
    bool managed = false;
};

// Holds a single answer per thread, so asking about another adapter, or the registry version or
// the administrator status changing, forces a fresh read.
thread_local std::optional<ManagedAnswer> lastAnswer;

// A service that is not running means not managed; a running service with no key for the interface
// means managed; otherwise the managed bit decides.
bool ReadManaged(const std::string& adapterName)
{
    if (!IsServiceRunning())
        return false;
    CRegistry registry;
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    if (!registry.OpenForRead(ZeroConfigControl::InterfaceKey(adapterName)))
        return true;
    return (static_cast<DWORD>(registry.ReadNumber(ControlFlagsValue)) & ZeroConfigControl::ManagedFlag) != 0;
}

} // namespace

std::string ZeroConfigControl::InterfaceKey(const std::string& adapterName)
{
    return "\\SOFTWARE\\Microsoft\\WZCSVC\\Parameters\\Interfaces\\" + adapterName;
}

// The cached answer is returned only when adapter name, administrator status and registry version
// all match the current ones.
bool ZeroConfigControl::IsManagedByZeroConfig(const std::string& adapterName)
{
    if (HostOs::Class() != HostOsClass::WindowsXP)
        return false;
    const RegistryDatabase::Version version = RegistryDatabase::Instance().CurrentVersion();
    const bool administrator = IsProcessAdministrator();
    if (lastAnswer && lastAnswer->adapterName == adapterName && lastAnswer->administrator == administrator
        && lastAnswer->version == version)
        return lastAnswer->managed;
    const bool managed = ReadManaged(adapterName);
    lastAnswer = ManagedAnswer{adapterName, administrator, version, managed};
    return managed;
}

bool ZeroConfigControl::SetZeroConfigControl(const std::string& adapterName, bool managed)
{
    if (HostOs::Class() != HostOsClass::WindowsXP)
        return false;
    // Already in the wanted state: nothing is stopped or written, and this counts as success.
    if (IsManagedByZeroConfig(adapterName) == managed)
        return true;
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager)
        return false;
    SC_HANDLE service = OpenServiceA(manager, ServiceName, SERVICE_QUERY_STATUS | SERVICE_START | SERVICE_STOP);
    bool switched = false;
    // The flag is written only after the stop is confirmed; if the stop fails or times out,
    // nothing is written and false is returned.
    if (service && StopServiceAndWait(service, StopTimeoutMs)) {
        WriteManagedFlag(adapterName, managed);
        switched = StartServiceA(service, 0, nullptr);
    }
    if (service)
        CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return switched;
}

// An already stopped service succeeds at once, and one already stopping is waited for without
// sending a second stop. A failed query, or the service not reaching the stopped state within
// timeoutMs, gives false.
bool ZeroConfigControl::StopServiceAndWait(SC_HANDLE service, std::uint32_t timeoutMs)
{
    SERVICE_STATUS status;
    if (!QueryServiceStatus(service, &status))
        return false;
    if (status.dwCurrentState == SERVICE_STOPPED)
        return true;
    if (status.dwCurrentState != SERVICE_STOP_PENDING && !ControlService(service, SERVICE_CONTROL_STOP, &status))
        return false;
    Clock& clock = Clock::Current();
    const std::uint32_t start = clock.TickCount();
    do {
        if (status.dwCurrentState == SERVICE_STOPPED)
            return true;
        // Sleeps for a slice of the service's current wait hint, so each pass follows the latest
        // status it reported.
        clock.Sleep(SleepFor(status));
        if (!QueryServiceStatus(service, &status))
            break;
        if (status.dwCurrentState == SERVICE_STOPPED)
            return true;
    } while (clock.TickCount() - start <= timeoutMs);
    return false;
}
