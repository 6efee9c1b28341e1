// The service control manager and the local security policy, as the program
// uses them. Services are registry keys under
// HKLM\SYSTEM\CurrentControlSet\Services\<name>; the stand-in keeps each
// service's running state there too (DWORD "CurrentState"), so tests and the
// simulator can start and stop services. Rights are checked: a caller who is
// not an administrator gets only what the service's security grants to users.
#pragma once
#include "platform/Win32Types.h"

#include <optional>

struct SC_HANDLE__;
using SC_HANDLE = SC_HANDLE__*;
struct SC_LOCK__;
using SC_LOCK = SC_LOCK__*;

constexpr LONG ERROR_SERVICE_DATABASE_LOCKED = 1055;
constexpr LONG ERROR_SERVICE_ALREADY_RUNNING = 1056;
constexpr LONG ERROR_SERVICE_DOES_NOT_EXIST = 1060;
constexpr LONG ERROR_SERVICE_NOT_ACTIVE = 1062;
constexpr LONG ERROR_SERVICE_EXISTS = 1073;

constexpr DWORD SC_MANAGER_CONNECT = 0x0001;
constexpr DWORD SC_MANAGER_ALL_ACCESS = 0xF003F;
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_EXECUTE = 0x20000000;

constexpr DWORD SERVICE_QUERY_CONFIG = 0x0001;
constexpr DWORD SERVICE_CHANGE_CONFIG = 0x0002;
constexpr DWORD SERVICE_QUERY_STATUS = 0x0004;
constexpr DWORD SERVICE_ENUMERATE_DEPENDENTS = 0x0008;
constexpr DWORD SERVICE_START = 0x0010;
constexpr DWORD SERVICE_STOP = 0x0020;
constexpr DWORD SERVICE_PAUSE_CONTINUE = 0x0040;
constexpr DWORD SERVICE_INTERROGATE = 0x0080;
constexpr DWORD SERVICE_USER_DEFINED_CONTROL = 0x0100;
constexpr DWORD SERVICE_DELETE = 0x10000;
constexpr DWORD SERVICE_READ_CONTROL = 0x20000;
constexpr DWORD SERVICE_WRITE_DAC = 0x40000;
constexpr DWORD SERVICE_ALL_ACCESS = 0xF01FF;

constexpr DWORD SERVICE_KERNEL_DRIVER = 1;
constexpr DWORD SERVICE_WIN32_OWN_PROCESS = 0x10;
constexpr DWORD SERVICE_DEMAND_START = 3;
constexpr DWORD SERVICE_ERROR_NORMAL = 1;
constexpr DWORD SERVICE_CONTROL_STOP = 1;
constexpr DWORD DACL_SECURITY_INFORMATION = 4;

constexpr DWORD SERVICE_STOPPED = 1;
constexpr DWORD SERVICE_START_PENDING = 2;
constexpr DWORD SERVICE_STOP_PENDING = 3;
constexpr DWORD SERVICE_RUNNING = 4;

struct SERVICE_STATUS {
    DWORD dwServiceType = 0;
    DWORD dwCurrentState = 0;
    DWORD dwControlsAccepted = 0;
    DWORD dwWin32ExitCode = 0;
    DWORD dwServiceSpecificExitCode = 0;
    DWORD dwCheckPoint = 0;
    DWORD dwWaitHint = 0;
};

// Who may do what with a service: the rights of ordinary users and of administrators.
struct SECURITY_DESCRIPTOR {
    DWORD usersAccess = 0;
    DWORD administratorsAccess = 0;
};

DWORD GetLastError();
void SetLastError(DWORD error);

SC_HANDLE OpenSCManagerA(const char* machine, const char* database, DWORD access);
SC_HANDLE OpenServiceA(SC_HANDLE manager, const char* name, DWORD access);
SC_HANDLE CreateServiceA(SC_HANDLE manager, const char* name, const char* displayName, DWORD access,
                         DWORD serviceType, DWORD startType, DWORD errorControl, const char* imagePath,
                         const char* loadOrderGroup, DWORD* tagId, const char* dependencies, const char* account,
                         const char* password);
BOOL DeleteService(SC_HANDLE service);
BOOL StartServiceA(SC_HANDLE service, DWORD argumentCount, const char** arguments);
BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status);
BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status);
SC_LOCK LockServiceDatabase(SC_HANDLE manager);
BOOL UnlockServiceDatabase(SC_LOCK lock);
BOOL SetServiceObjectSecurity(SC_HANDLE service, DWORD information, const SECURITY_DESCRIPTOR* descriptor);
BOOL CloseServiceHandle(SC_HANDLE handle);

// The local security policy opens with all rights only for an administrator.
bool LsaOpenPolicyAllAccess();

// Administrator: effective user id 0, unless a test says otherwise.
bool IsProcessAdministrator();
void SetAdministratorForTesting(std::optional<bool> administrator);

// The stand-in's own control of a service's state (tests, the simulator).
bool SetServiceState(const char* name, DWORD state);
// The host's own set-up of a service, as the simulator plays it, with no
// rights checked: installs it (stopped) unless it exists, or removes it.
bool InstallHostService(const char* name, const char* displayName);
bool RemoveHostService(const char* name);
