/*
 * Holds the hardware-id table in a function-local vector and picks a model code for an adapter
 * from its registry key under HKEY_LOCAL_MACHINE. SelectModel needs the key to open, a
 * NetCfgInstanceId value on Windows 2000 and XP, and a MatchingDeviceId. A registered id gives its
 * code; otherwise the WlanIOC value decides between kModelMx10 and unsupported.
 */
#include "adapter/NICModelTable.h"

#include "platform/HostOs.h"
#include "profiles/CRegistry.h"
#include "profiles/ModelCodes.h"

#include <strings.h>

namespace {

std::vector<NICEnumerateInfo>& Table()
{
    static std::vector<NICEnumerateInfo> table;
    return table;
}

} // namespace

bool NICModelTable::RegisterModel(const std::string& hardwareId, int modelCode, const std::string& description,
                                  const std::string& description2)
{
    if (hardwareId.empty())
        return false;
    // Registering an id again updates its existing record, and empty ids are refused, so ids stay
    // unique regardless of letter case.
    int index = FindModel(hardwareId);
    if (index < 0) {
        Table().push_back({0, hardwareId, {}, {}});
        index = static_cast<int>(Table().size()) - 1;
    }
    NICEnumerateInfo& record = Table()[static_cast<std::size_t>(index)];
    record.modelCode = modelCode;
    // Descriptions are always overwritten, so a second registration without them clears the
    // earlier ones.
    record.description = description;
    record.description2 = description2;
    return true;
}

int NICModelTable::FindModel(const std::string& hardwareId)
{
    for (std::size_t i = 0; i < Table().size(); ++i)
        if (strcasecmp(Table()[i].hardwareId.c_str(), hardwareId.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

int NICModelTable::SelectModel(const std::string& adapterKey)
{
    CRegistry registry;
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    if (!registry.OpenForRead("\\" + adapterKey))
        return kModelUnusable;
    const std::string wlanIoc = registry.ReadText("WlanIOC");
    const HostOsClass host = HostOs::Class();
    // On Windows 2000 and XP a key without NetCfgInstanceId is treated as unusable.
    if ((host == HostOsClass::Windows2000 || host == HostOsClass::WindowsXP) && registry.ReadText("NetCfgInstanceId").empty())
        return kModelUnusable;
    const std::string hardwareId = registry.ReadText("MatchingDeviceId");
    if (hardwareId.empty())
        return kModelUnusable;
    // A registered id keeps its code whatever the WlanIOC value says.
    if (const int index = FindModel(hardwareId); index >= 0)
        return Table()[static_cast<std::size_t>(index)].modelCode;
    // The comparison ignores case; any value that doesn't match gives kModelUnsupported.
    return strcasecmp(wlanIoc.c_str(), "MX-10") == 0 ? kModelMx10 : kModelUnsupported;
}

const std::vector<NICEnumerateInfo>& NICModelTable::Records() { return Table(); }

void NICModelTable::Clear() { Table().clear(); }
