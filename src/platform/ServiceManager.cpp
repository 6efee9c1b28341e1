/*
 * Acts as the service control manager on top of the registry: each service is a key under
 * ServicesKey that counts as installed only while it holds a Type value, and its state, wait hint
 * and security are values in that key. Handles are process-local numbers mapped to a Handle record
 * telling whether it names the manager, which service and what rights it holds. Each service call
 * looks its handle up, checks the right it needs, reopens the service key and reads or writes
 * values there. Failures set a per-thread last error, read back by GetLastError. The database lock
 * is an exclusive flock on a file in the machine's run directory.
 */
#include "platform/ServiceManager.h"

#include "platform/ByteOrder.h"
#include "platform/MachineRoot.h"
#include "platform/RegistryKey.h"
#include "platform/RegistryTransaction.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

const std::string ServicesKey = "SYSTEM\\CurrentControlSet\\Services\\";
constexpr const char* StateValue = "CurrentState";
// A service's security: REG_BINARY, users' rights then administrators' rights.
constexpr const char* SecurityValue = "Security";
constexpr std::size_t UsersAccessOffset = 0;
constexpr std::size_t AdministratorsAccessOffset = 4;
constexpr std::size_t SecuritySize = 8;
constexpr const char* WaitHintValue = "WaitHint";
constexpr const char* RefusesStopValue = "RefusesStop";

// What ordinary users may do with a service that carries no security of its own.
constexpr DWORD DefaultUsersAccess = SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_ENUMERATE_DEPENDENTS
    | SERVICE_INTERROGATE | SERVICE_USER_DEFINED_CONTROL | SERVICE_READ_CONTROL;

// Per thread, so each thread reads back only the error of its own last failing call.
thread_local DWORD lastError = 0;
// Empty means the effective user id decides; a test can set it to force either answer.
std::optional<bool> administratorOverride;

struct Handle {
    // True for a manager handle, which names no service.
    bool manager;
    std::string service;
    // Rights given at open, after generic rights are mapped.
    DWORD access;
};

std::mutex handlesMutex;
std::map<std::uintptr_t, Handle> handles;
// Handle numbers start at 0x2000 and step by 4, so the first is 0x2000 and the next 0x2004, and
// none is null.
std::uintptr_t nextHandle = 0x2000;

SC_HANDLE NewHandle(Handle handle)
{
    std::lock_guard lock(handlesMutex);
    const std::uintptr_t value = nextHandle;
    nextHandle += 4;
    handles.emplace(value, std::move(handle));
    return reinterpret_cast<SC_HANDLE>(value);
}

bool Find(SC_HANDLE handle, Handle& found)
{
    std::lock_guard lock(handlesMutex);
    const auto it = handles.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == handles.end())
        return false;
    // Copied out under the lock, so the caller holds no reference into the map once it is
    // released.
    found = it->second;
    return true;
}

template <typename T>
T Fail(LONG error, T result)
{
    // Records the error and passes the result through, so a call can end in return Fail(code,
    // value) or chain it after ||.
    lastError = static_cast<DWORD>(error);
    return result;
}

// Replaces each generic bit with the service rights it covers and keeps every other bit;
// GENERIC_READ | SERVICE_START becomes SERVICE_START plus the five query and read rights.
DWORD MapGeneric(DWORD access)
{
    if (access & GENERIC_READ)
        access = (access & ~GENERIC_READ) | SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_INTERROGATE
            | SERVICE_ENUMERATE_DEPENDENTS | SERVICE_READ_CONTROL;
    if (access & GENERIC_EXECUTE)
        access = (access & ~GENERIC_EXECUTE) | SERVICE_START | SERVICE_STOP | SERVICE_PAUSE_CONTINUE
            | SERVICE_INTERROGATE | SERVICE_USER_DEFINED_CONTROL | SERVICE_READ_CONTROL;
    return access;
}

// A service's key, open for reading and writing; not open when the service is not installed.
RegistryKey OpenServiceKey(const std::string& name)
{
    // An empty name would open the Services key itself, so it is refused here.
    RegistryKey key = name.empty() ? RegistryKey() : RegistryKey::OpenForWrite(HKEY_LOCAL_MACHINE, ServicesKey + name);
    // A key without a Type value is not an installed service, even if it exists.
    return key.HasValue("Type") ? std::move(key) : RegistryKey();
}

DWORD UsersAccessOf(const RegistryKey& service)
{
    const std::optional<std::vector<BYTE>> security = service.Bytes(SecurityValue);
    // A missing Security value, or one not exactly SecuritySize bytes, gives DefaultUsersAccess.
    if (!security || security->size() != SecuritySize)
        return DefaultUsersAccess;
    return ReadLe32(security->data() + UsersAccessOffset);
}

// A service handle that carries the right asked for, with its key open.
bool ServiceFor(SC_HANDLE handle, DWORD right, RegistryKey& key, Handle& found)
{
    // An unknown handle or a manager handle is invalid for a service call.
    if (!Find(handle, found) || found.manager)
        return Fail(ERROR_INVALID_HANDLE, false);
    // Every bit asked for must be among the handle's rights.
    if ((found.access & right) != right)
        return Fail(ERROR_ACCESS_DENIED, false);
    key = OpenServiceKey(found.service);
    // The key is reopened on each call, so a service deleted since its handle was opened fails
    // here.
    return key.IsOpen() || Fail(ERROR_SERVICE_DOES_NOT_EXIST, false);
}

// A new service's key with its settings, stopped, written as one group.
struct ServiceSettings {
    const char* displayName;
    const char* imagePath;
    const char* loadOrderGroup;
    DWORD type;
    DWORD startType;
    DWORD errorControl;
};

const char* OrEmpty(const char* text) { return text ? text : ""; }

bool WriteNewService(const std::string& name, const ServiceSettings& settings)
{
    RegistryTransaction group;
    RegistryKey key = RegistryKey::Create(HKEY_LOCAL_MACHINE, ServicesKey + name);
    // Type is written last and OpenServiceKey only counts keys holding Type; a failed write stops
    // the chain before Commit, leaving the group uncommitted.
    return key.SetText("DisplayName", OrEmpty(settings.displayName))
        && key.SetText("ImagePath", OrEmpty(settings.imagePath))
        && key.SetText("Group", OrEmpty(settings.loadOrderGroup)) && key.SetNumber("Start", settings.startType)
        && key.SetNumber("ErrorControl", settings.errorControl) && key.SetNumber(StateValue, SERVICE_STOPPED)
        && key.SetNumber("Type", settings.type) && group.Commit();
}

// key: the service's key, open; it is closed first.
bool DeleteServiceKey(RegistryKey& key, const std::string& name)
{
    key = RegistryKey();
    return RegistryKey::DeleteTree(HKEY_LOCAL_MACHINE, ServicesKey + name);
}

} // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }

bool IsProcessAdministrator() { return administratorOverride.value_or(geteuid() == 0); }
void SetAdministratorForTesting(std::optional<bool> administrator) { administratorOverride = administrator; }
bool LsaOpenPolicyAllAccess() { return IsProcessAdministrator() || Fail(ERROR_ACCESS_DENIED, false); }

SC_HANDLE OpenSCManagerA(const char*, const char*, DWORD access)
{
    // A non-administrator may ask only for these bits; SC_MANAGER_ALL_ACCESS from one fails with
    // ERROR_ACCESS_DENIED.
    const DWORD everyone = SC_MANAGER_CONNECT | GENERIC_READ | 0x0004 /* enumerate */ | 0x0010 /* query lock */;
    if (!IsProcessAdministrator() && (access & ~everyone))
        return Fail(ERROR_ACCESS_DENIED, SC_HANDLE{});
    // The rights are stored, but no call that takes a manager handle checks them.
    return NewHandle({true, {}, access});
}

SC_HANDLE OpenServiceA(SC_HANDLE manager, const char* name, DWORD access)
{
    Handle owner;
    if (!Find(manager, owner) || !owner.manager)
        return Fail(ERROR_INVALID_HANDLE, SC_HANDLE{});
    // A null name is taken as empty, which OpenServiceKey refuses.
    const RegistryKey key = OpenServiceKey(name ? name : "");
    if (!key.IsOpen())
        return Fail(ERROR_SERVICE_DOES_NOT_EXIST, SC_HANDLE{});
    const DWORD wanted = MapGeneric(access);
    // A non-administrator gets the handle only when every mapped right is in the users' rights;
    // SERVICE_START against DefaultUsersAccess fails.
    if (!IsProcessAdministrator() && (wanted & ~UsersAccessOf(key)))
        return Fail(ERROR_ACCESS_DENIED, SC_HANDLE{});
    return NewHandle({false, name, wanted});
}

SC_HANDLE CreateServiceA(SC_HANDLE manager, const char* name, const char* displayName, DWORD access,
                         DWORD serviceType, DWORD startType, DWORD errorControl, const char* imagePath,
                         const char* loadOrderGroup, DWORD*, const char*, const char*, const char*)
{
    Handle owner;
    if (!Find(manager, owner) || !owner.manager)
        return Fail(ERROR_INVALID_HANDLE, SC_HANDLE{});
    // Creating needs an administrator, whatever rights the manager handle holds.
    if (!IsProcessAdministrator())
        return Fail(ERROR_ACCESS_DENIED, SC_HANDLE{});
    if (!name || !*name)
        return Fail(ERROR_INVALID_PARAMETER, SC_HANDLE{});
    // An existing key without Type is not a service, so it passes here and Create writes the new
    // values into it.
    if (OpenServiceKey(name).IsOpen())
        return Fail(ERROR_SERVICE_EXISTS, SC_HANDLE{});
    if (!WriteNewService(name, {displayName, imagePath, loadOrderGroup, serviceType, startType, errorControl}))
        return Fail(ERROR_CANTWRITE, SC_HANDLE{});
    return NewHandle({false, name, MapGeneric(access)});
}

BOOL DeleteService(SC_HANDLE service)
{
    RegistryKey key;
    Handle found;
    if (!ServiceFor(service, SERVICE_DELETE, key, found))
        return false;
    // The handle stays in the table after a delete; later calls through it fail with
    // ERROR_SERVICE_DOES_NOT_EXIST.
    return DeleteServiceKey(key, found.service) || Fail(ERROR_CANTWRITE, false);
}

BOOL StartServiceA(SC_HANDLE service, DWORD, const char**)
{
    RegistryKey key;
    Handle found;
    if (!ServiceFor(service, SERVICE_START, key, found))
        return false;
    // Starting goes straight to running with no pending state; a missing state reads as 0, which
    // is not running.
    if (key.Number(StateValue) == SERVICE_RUNNING)
        return Fail(ERROR_SERVICE_ALREADY_RUNNING, false);
    return key.SetNumber(StateValue, SERVICE_RUNNING) || Fail(ERROR_CANTWRITE, false);
}

BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status)
{
    RegistryKey key;
    Handle found;
    if (!status || !ServiceFor(service, SERVICE_QUERY_STATUS, key, found))
        return false;
    *status = {};
    status->dwServiceType = key.Number("Type");
    // A missing CurrentState counts as stopped, where Number alone would give 0.
    status->dwCurrentState = key.HasValue(StateValue) ? key.Number(StateValue) : SERVICE_STOPPED;
    status->dwWaitHint = key.Number(WaitHintValue);
    return true;
}

BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status)
{
    RegistryKey key;
    Handle found;
    // Only stop is supported; any other control fails before the handle is looked at.
    if (control != SERVICE_CONTROL_STOP)
        return Fail(ERROR_INVALID_PARAMETER, false);
    if (!ServiceFor(service, SERVICE_STOP, key, found))
        return false;
    // Stop-pending is not running either, so a service that refuses to stop cannot be stopped
    // twice.
    if (key.Number(StateValue) != SERVICE_RUNNING)
        return Fail(ERROR_SERVICE_NOT_ACTIVE, false);
    // A service marked as refusing to stop stays in stop-pending for ever.
    const DWORD next = key.Number(RefusesStopValue) ? SERVICE_STOP_PENDING : SERVICE_STOPPED;
    if (!key.SetNumber(StateValue, next))
        return Fail(ERROR_CANTWRITE, false);
    // The status comes from a fresh query, which needs SERVICE_QUERY_STATUS as well; the state has
    // changed whether or not that query succeeds.
    return !status || QueryServiceStatus(service, status);
}

SC_LOCK LockServiceDatabase(SC_HANDLE manager)
{
    Handle owner;
    if (!Find(manager, owner) || !owner.manager)
        return Fail(ERROR_INVALID_HANDLE, SC_LOCK{});
    const std::string path = (MachineRoot::RunDirectory() / "scm.lock").string();
    // Made if missing; close-on-exec keeps the descriptor out of programs this process runs.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Fail(ERROR_ACCESS_DENIED, SC_LOCK{});
    // Non-blocking: a lock held elsewhere fails at once with ERROR_SERVICE_DATABASE_LOCKED instead
    // of waiting.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return Fail(ERROR_SERVICE_DATABASE_LOCKED, SC_LOCK{});
    }
    // The lock value is the descriptor plus one, so descriptor 0 still gives a non-null lock;
    // descriptor 5 becomes 6.
    return reinterpret_cast<SC_LOCK>(static_cast<std::uintptr_t>(fd + 1));
}

BOOL UnlockServiceDatabase(SC_LOCK lock)
{
    // Closing the descriptor releases the flock; a null lock gives -1 and fails.
    const int fd = static_cast<int>(reinterpret_cast<std::uintptr_t>(lock)) - 1;
    return fd >= 0 && close(fd) == 0;
}

BOOL SetServiceObjectSecurity(SC_HANDLE service, DWORD information, const SECURITY_DESCRIPTOR* descriptor)
{
    RegistryKey key;
    Handle found;
    // Only the DACL can be set, and the arguments are checked before the handle.
    if (!descriptor || information != DACL_SECURITY_INFORMATION)
        return Fail(ERROR_INVALID_PARAMETER, false);
    if (!ServiceFor(service, SERVICE_WRITE_DAC, key, found))
        return false;
    // Both rights are stored, but only the users' rights are read back, by UsersAccessOf.
    std::uint8_t bytes[SecuritySize];
    WriteLe32(bytes + UsersAccessOffset, descriptor->usersAccess);
    WriteLe32(bytes + AdministratorsAccessOffset, descriptor->administratorsAccess);
    return key.SetBytes(SecurityValue, bytes, sizeof bytes) || Fail(ERROR_CANTWRITE, false);
}

BOOL CloseServiceHandle(SC_HANDLE handle)
{
    std::lock_guard lock(handlesMutex);
    // A handle of either kind is erased; an unknown or already closed one sets
    // ERROR_INVALID_HANDLE.
    return handles.erase(reinterpret_cast<std::uintptr_t>(handle)) ? true : Fail(ERROR_INVALID_HANDLE, false);
}

bool SetServiceState(const char* name, DWORD state)
{
    // Writes whatever the current state, with no handle or rights; false when the service is not
    // installed, as writes to a key that is not open fail.
    return name && OpenServiceKey(name).SetNumber(StateValue, state);
}

bool InstallHostService(const char* name, const char* displayName)
{
    if (!name || !*name)
        return false;
    // An installed service is left as it is, so its settings and state are not reset.
    return OpenServiceKey(name).IsOpen()
        || WriteNewService(name, {displayName, "", "", SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL});
}

bool RemoveHostService(const char* name)
{
    // No name counts as nothing to remove.
    if (!name)
        return true;
    RegistryKey key = OpenServiceKey(name);
    // A service that is not installed counts as removed.
    return !key.IsOpen() || DeleteServiceKey(key, name);
}
