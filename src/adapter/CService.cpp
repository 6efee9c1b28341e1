/*
 * Uses the service control manager to delete and recreate the protocol driver's service.
 * ReinstallProtocolDriver opens the manager in a temporary object and deletes the service. When
 * that object goes out of scope, its destructor sees the manager open, registers the service
 * again, sets its access rights and then closes the manager. On hosts other than Windows 2000 and
 * XP, OpenManager fails and the destructor returns at once, so nothing is changed.
 */
#include "adapter/CService.h"

#include "platform/Clock.h"
#include "platform/HostOs.h"
#include "platform/MachineRoot.h"

namespace {
// 300 tries 100 ms apart, so the lock is awaited for about 30 seconds at most.
constexpr int LockAttempts = 300;
constexpr std::uint32_t LockRetryMs = 100;
constexpr DWORD DriverServiceAccess = 0x000F003F;
} // namespace

CService::~CService()
{
    if (!manager_)
        return;
    // Runs even when RemoveService failed, since only the open manager is checked.
    if (IsAdministrator())
        InstallProtocolDriver();
    CloseManager();
}

bool CService::IsAdministrator()
{
    const HostOsClass host = HostOs::Class();
    // Windows 98 and Me count as administrator without a check; on other hosts the result of
    // LsaOpenPolicyAllAccess decides.
    return host == HostOsClass::Windows98 || host == HostOsClass::WindowsMe || LsaOpenPolicyAllAccess();
}

bool CService::OpenManager()
{
    const HostOsClass host = HostOs::Class();
    if (host != HostOsClass::Windows2000 && host != HostOsClass::WindowsXP)
        return false;
    manager_ = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    return manager_ != nullptr;
}

bool CService::RemoveService(const std::string& name)
{
    SC_HANDLE service = OpenServiceA(manager_, name.c_str(), SERVICE_ALL_ACCESS);
    if (!service)
        return false;
    const bool deleted = DeleteService(service);
    CloseServiceHandle(service);
    return deleted;
}

void CService::CloseManager()
{
    // manager_ is kept when closing fails, so a later call can try again.
    if (manager_ && CloseServiceHandle(manager_))
        manager_ = nullptr;
}

bool CService::LockDatabase(SC_LOCK& lock)
{
    // The assignment in the condition stores each attempt's lock, so the loop ends with lock set
    // on success.
    for (int attempt = 1; !(lock = LockServiceDatabase(manager_)); ++attempt) {
        if (attempt >= LockAttempts)
            return false;
        Clock::Current().Sleep(LockRetryMs);
    }
    return true;
}

// Opens the driver's service, creating it when missing; an existing one counts as success.
bool CService::RegisterDriverService()
{
    const std::string imagePath = (MachineRoot::SystemDirectory() / "PCANDIS5.SYS").string();
    // Cleared so that the error read after the open or create reflects only those calls.
    SetLastError(0);
    SC_LOCK lock = nullptr;
    if (!LockDatabase(lock))
        return false;
    SC_HANDLE service = OpenServiceA(manager_, ProtocolDriverName, GENERIC_EXECUTE);
    if (!service)
        service = CreateServiceA(manager_, ProtocolDriverName, "PCANDIS5 Protocol Driver", GENERIC_EXECUTE,
                                 SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, imagePath.c_str(),
                                 "PNP_TDI", nullptr, nullptr, nullptr, nullptr);
    // Saved before the unlock, which may change the last error, and restored after it for callers.
    const DWORD error = GetLastError();
    UnlockServiceDatabase(lock);
    SetLastError(error);
    if (!service)
        return error == static_cast<DWORD>(ERROR_SERVICE_EXISTS);
    CloseServiceHandle(service);
    return true;
}

bool CService::RestrictDriverServiceAccess()
{
    SC_HANDLE service = OpenServiceA(manager_, ProtocolDriverName, DriverServiceAccess);
    if (!service)
        return false;
    // Becomes the service's access list: users get UsersAccess and administrators get everything.
    const SECURITY_DESCRIPTOR descriptor{UsersAccess, AdministratorsAccess};
    const bool applied = SetServiceObjectSecurity(service, DACL_SECURITY_INFORMATION, &descriptor);
    CloseServiceHandle(service);
    return applied;
}

bool CService::InstallProtocolDriver() { return RegisterDriverService() && RestrictDriverServiceAccess(); }

bool CService::ReinstallProtocolDriver()
{
    CService service;
    // This short-circuits, so a non-administrator or a failed open returns false without touching
    // the service, and the destructor then does nothing.
    return service.IsAdministrator() && service.OpenManager() && service.RemoveService(ProtocolDriverName);
}
