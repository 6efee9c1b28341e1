/*
 * Presents the host's network adapter keys through the device installer calls, so that a caller
 * can list adapters, read their hardware ids and restart one. SetupDiGetClassDevsA allocates a
 * DeviceInfoSet, and its pointer is the HDEVINFO until SetupDiDestroyDeviceInfoList deletes it.
 * Enumeration hands out 1-based DevInst numbers that DeviceOf maps back into the set's device
 * vector. A restart needs two calls in order: SetupDiSetClassInstallParamsA records a property
 * change on the device, and only then does SetupDiCallClassInstaller send the restart command.
 * Every failure goes through Fail, which sets the last error.
 */
#include "platform/SetupApi.h"

#include "platform/HostAdapterKeys.h"
#include "platform/HostIpTable.h"
#include "platform/LineSocket.h"
#include "platform/MachineRoot.h"
#include "platform/Registry.h"
#include "platform/ServiceManager.h"

#include <algorithm>
#include <optional>
#include <string>
#include <strings.h>
#include <vector>

// The set's device list is filled once at creation and never changes, so a DevInst number stays
// valid for the life of the handle.
struct DeviceInfoSet {
    struct Device {
        std::string adapterKey;
        // Empty until SetupDiSetClassInstallParamsA accepts parameters for this device;
        // SetupDiCallClassInstaller refuses a device without them.
        std::optional<SP_PROPCHANGE_PARAMS> propertyChange;
    };
    GUID classGuid;
    std::vector<Device> devices;
};

namespace {

constexpr const char* RevisionSuffix = "&REV_0001";
constexpr const char* RestartCommand = "restart-device";

// Sets the last error and hands back the given result, so a failing call can return in one
// statement.
template <class Result>
Result Fail(LONG error, Result result)
{
    SetLastError(static_cast<DWORD>(error));
    return result;
}

// Names are compared without regard to case. A key with no adapter name never counts as loaded.
bool IsLoaded(const std::string& adapterKey, const std::vector<hostip::AdapterEntry>& loaded)
{
    const std::string name = HostAdapterKeys::AdapterName(adapterKey);
    return !name.empty() && std::any_of(loaded.begin(), loaded.end(), [&](const hostip::AdapterEntry& entry) {
               return strcasecmp(entry.name.c_str(), name.c_str()) == 0;
           });
}

// The IP table is read once per call. The order of the devices follows HostAdapterKeys::List, and
// their positions become DevInst numbers.
std::vector<DeviceInfoSet::Device> NetworkDevices(bool presentOnly)
{
    const std::vector<hostip::AdapterEntry> loaded = hostip::ReadAdapters();
    std::vector<DeviceInfoSet::Device> devices;
    for (const std::string& key : HostAdapterKeys::List())
        if (!presentOnly || IsLoaded(key, loaded))
            devices.push_back({key, std::nullopt});
    return devices;
}

// The device a caller's record stands for, or none.
DeviceInfoSet::Device* DeviceOf(HDEVINFO devices, const SP_DEVINFO_DATA* device)
{
    // DevInst is 1-based so that 0 means no device. With three devices, DevInst 1 to 3 are
    // accepted, and DevInst 3 maps to index 2.
    if (!devices || !device || device->DevInst == 0 || device->DevInst > devices->devices.size())
        return nullptr;
    return &devices->devices[device->DevInst - 1];
}

// The most specific id first, as REG_MULTI_SZ; empty when the device has none.
std::string HardwareIds(const std::string& adapterKey)
{
    std::string id;
    if (!HostAdapterKeys::ReadMatchingDeviceId(adapterKey, id) || id.empty())
        return {};
    // The result holds its own nulls, and its size counts them. For a 5-character id X, it is
    // X&REV_0001, a null, X, then two nulls: 5+9+1+5+1+1 = 22 bytes.
    return id + RevisionSuffix + '\0' + id + '\0' + '\0';
}

bool IsPropertyChange(const SP_CLASSINSTALL_HEADER* params, DWORD paramsSize)
{
    // paramsSize must be the size of the whole record, while the header's cbSize must be the size
    // of the header alone.
    return params && paramsSize == sizeof(SP_PROPCHANGE_PARAMS) && params->cbSize == sizeof(SP_CLASSINSTALL_HEADER)
        && params->InstallFunction == DIF_PROPERTYCHANGE;
}

bool AskSimulatorToRestart()
{
    std::string answer;
    std::string detail;
    // Sends the restart command on the control socket and waits up to DeviceRestartTimeoutMs for
    // one line, turning each outcome into a last error.
    switch (ExchangeLine(MachineRoot::RunDirectory() / "rx40-sim.ctl", RestartCommand, DeviceRestartTimeoutMs, answer,
                         detail)) {
    case LineExchange::NoServer: return Fail(ERROR_NOT_READY, false);
    case LineExchange::NoAnswer: return Fail(ERROR_TIMEOUT, false);
    case LineExchange::Answered: break;
    }
    // A prefix test: exactly "ok", or "ok " followed by text, counts as restarted; "okay" does
    // not.
    const bool restarted = answer == "ok" || answer.rfind("ok ", 0) == 0;
    return restarted ? true : Fail(ERROR_GEN_FAILURE, false);
}

} // namespace

HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, const char*, void*, DWORD flags)
{
    if (!classGuid)
        return Fail<HDEVINFO>(ERROR_INVALID_PARAMETER, nullptr);
    // A class other than the network class gives an empty set, not a failure.
    auto* set = new DeviceInfoSet{*classGuid, {}};
    if (*classGuid == GUID_DEVCLASS_NET)
        set->devices = NetworkDevices((flags & DIGCF_PRESENT) != 0);
    return set;
}

BOOL SetupDiEnumDeviceInfo(HDEVINFO devices, DWORD index, SP_DEVINFO_DATA* device)
{
    if (!devices)
        return Fail(ERROR_INVALID_HANDLE, false);
    if (!device || device->cbSize != sizeof(SP_DEVINFO_DATA))
        return Fail(ERROR_INVALID_USER_BUFFER, false);
    // The index is 0-based; ERROR_NO_MORE_ITEMS ends the caller's enumeration loop.
    if (index >= devices->devices.size())
        return Fail(ERROR_NO_MORE_ITEMS, false);
    device->ClassGuid = devices->classGuid;
    // Stores index + 1 so that DeviceOf can reject 0.
    device->DevInst = index + 1;
    device->Reserved = 0;
    return true;
}

BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO devices, SP_DEVINFO_DATA* device, DWORD property, DWORD* valueType,
                                       BYTE* buffer, DWORD bufferSize, DWORD* requiredSize)
{
    const DeviceInfoSet::Device* found = DeviceOf(devices, device);
    if (!found)
        return Fail(ERROR_INVALID_PARAMETER, false);
    // Any other property gives an empty string, so it fails with ERROR_INVALID_DATA, as a device
    // without an id does.
    const std::string ids = property == SPDRP_HARDWAREID ? HardwareIds(found->adapterKey) : std::string();
    if (ids.empty())
        return Fail(ERROR_INVALID_DATA, false);
    if (valueType)
        *valueType = REG_MULTI_SZ;
    if (requiredSize)
        *requiredSize = static_cast<DWORD>(ids.size());
    if (!buffer || bufferSize < ids.size())
        return Fail(ERROR_INSUFFICIENT_BUFFER, false);
    std::copy(ids.begin(), ids.end(), buffer);
    return true;
}

BOOL SetupDiSetClassInstallParamsA(HDEVINFO devices, SP_DEVINFO_DATA* device, SP_CLASSINSTALL_HEADER* params,
                                   DWORD paramsSize)
{
    DeviceInfoSet::Device* found = DeviceOf(devices, device);
    if (!found || !IsPropertyChange(params, paramsSize))
        return Fail(ERROR_INVALID_PARAMETER, false);
    // The header is the first member of the whole parameter record.
    const auto* change = reinterpret_cast<const SP_PROPCHANGE_PARAMS*>(params);
    // Scope and HwProfile are kept but not checked.
    if (change->StateChange != DICS_PROPCHANGE)
        return Fail(ERROR_INVALID_PARAMETER, false);
    // A later call replaces the stored parameters.
    found->propertyChange = *change;
    return true;
}

BOOL SetupDiCallClassInstaller(DI_FUNCTION function, HDEVINFO devices, SP_DEVINFO_DATA* device)
{
    const DeviceInfoSet::Device* found = DeviceOf(devices, device);
    if (!found || function != DIF_PROPERTYCHANGE || !found->propertyChange)
        return Fail(ERROR_INVALID_PARAMETER, false);
    // The command names no device, so the same request goes out whichever device is passed.
    return AskSimulatorToRestart();
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO devices)
{
    if (!devices)
        return Fail(ERROR_INVALID_HANDLE, false);
    // The handle must not be used after this.
    delete devices;
    return true;
}
