// Re-registers the protocol driver's service at start-up, on Windows 2000
// and XP when run by an administrator.
#pragma once
#include "platform/ServiceManager.h"

#include <string>

class CService {
public:
    CService() = default;
    // With the manager open and an administrator: the driver's service is created again.
    virtual ~CService();
    CService(const CService&) = delete;
    CService& operator=(const CService&) = delete;

    bool IsAdministrator();
    bool OpenManager();
    bool RemoveService(const std::string& name);
    bool InstallProtocolDriver();
    void CloseManager();

    // Deletes the protocol driver's service; the destructor creates it afresh.
    static bool ReinstallProtocolDriver();

    static constexpr const char* ProtocolDriverName = "PCANDIS5";
    // Rights on the driver's service: users may query and start it, administrators do everything.
    static constexpr DWORD UsersAccess = SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_START
        | SERVICE_INTERROGATE | SERVICE_READ_CONTROL;
    static constexpr DWORD AdministratorsAccess = SERVICE_ALL_ACCESS;

private:
    bool LockDatabase(SC_LOCK& lock);
    bool RegisterDriverService();
    bool RestrictDriverServiceAccess();

    SC_HANDLE manager_ = nullptr;
};
