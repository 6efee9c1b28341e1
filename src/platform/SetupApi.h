// The host's device installer calls, as far as the program restarts a network
// device. The devices of the network adapter class are the host's adapter keys
// (adapter/AdapterKeys.h); a device is present while its driver is loaded, that
// is while the host IP table (platform/HostIpTable.h) lists its adapter. A
// device's hardware ids are its "MatchingDeviceId" with a revision suffix,
// then the id itself. A property change restarts the device: the simulator is
// asked, on its control socket, to restart it, and answers once the device is
// back (about a second), as the host's call returns after the restart.
#pragma once
#include "platform/Win32Types.h"

#include <cstdint>

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
    bool operator==(const GUID&) const = default;
};

// {4D36E972-E325-11CE-BFC1-08002BE10318}
constexpr GUID GUID_DEVCLASS_NET = {0x4D36E972, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

struct DeviceInfoSet;
using HDEVINFO = DeviceInfoSet*;
using DI_FUNCTION = DWORD;

struct SP_DEVINFO_DATA {
    DWORD cbSize;
    GUID ClassGuid;
    DWORD DevInst;
    std::uintptr_t Reserved;
};

struct SP_CLASSINSTALL_HEADER {
    DWORD cbSize;
    DI_FUNCTION InstallFunction;
};

struct SP_PROPCHANGE_PARAMS {
    SP_CLASSINSTALL_HEADER ClassInstallHeader;
    DWORD StateChange;
    DWORD Scope;
    DWORD HwProfile;
};

constexpr DWORD DIGCF_PRESENT = 0x00000002;
constexpr DWORD SPDRP_HARDWAREID = 0x00000001;
constexpr DI_FUNCTION DIF_PROPERTYCHANGE = 0x00000012;
constexpr DWORD DICS_PROPCHANGE = 0x00000003;
constexpr DWORD DICS_FLAG_CONFIGSPECIFIC = 0x00000002;

constexpr LONG ERROR_INVALID_DATA = 13;
constexpr LONG ERROR_NOT_READY = 21;
constexpr LONG ERROR_GEN_FAILURE = 31;
constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
constexpr LONG ERROR_TIMEOUT = 1460;
constexpr LONG ERROR_INVALID_USER_BUFFER = 1784;

// How long a restart may take to be answered.
constexpr int DeviceRestartTimeoutMs = 2000;

// nullptr (and the last error) when the set cannot be made; a class other than the network class has no devices.
HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, const char* enumerator, void* parentWindow, DWORD flags);
BOOL SetupDiEnumDeviceInfo(HDEVINFO devices, DWORD index, SP_DEVINFO_DATA* device);
// SPDRP_HARDWAREID only, as REG_MULTI_SZ: ERROR_INVALID_DATA for a device without one,
// ERROR_INSUFFICIENT_BUFFER (and the size needed) for a buffer too small.
BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO devices, SP_DEVINFO_DATA* device, DWORD property, DWORD* valueType,
                                       BYTE* buffer, DWORD bufferSize, DWORD* requiredSize);
// DIF_PROPERTYCHANGE with DICS_PROPCHANGE only.
BOOL SetupDiSetClassInstallParamsA(HDEVINFO devices, SP_DEVINFO_DATA* device, SP_CLASSINSTALL_HEADER* params,
                                   DWORD paramsSize);
// DIF_PROPERTYCHANGE of a device whose install parameters were set: restarts it. Fails with
// ERROR_NOT_READY when no simulator listens, ERROR_TIMEOUT when it does not answer in time,
// ERROR_GEN_FAILURE when it answers with an error.
BOOL SetupDiCallClassInstaller(DI_FUNCTION function, HDEVINFO devices, SP_DEVINFO_DATA* device);
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO devices);
