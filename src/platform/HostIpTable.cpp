#include "platform/HostIpTable.h"

#include "platform/RegistryTransaction.h"
#include "profiles/CRegistry.h"

namespace hostip {

namespace {

std::string EntryKey(const std::string& name) { return std::string(AdaptersKey) + "\\" + name; }

AdapterEntry ReadEntry(CRegistry& key, const std::string& name)
{
    AdapterEntry entry;
    entry.name = name;
    entry.description = key.ReadText("Description");
    std::vector<std::uint8_t> address(6);
    if (key.ReadBytes("HardwareAddress", address.data(), 6) == 6)
        entry.hardwareAddress = address;
    entry.index = static_cast<std::uint32_t>(key.ReadNumber("Index"));
    entry.type = static_cast<std::uint32_t>(key.ReadNumber("Type"));
    entry.dhcpEnabled = key.ReadNumber("DhcpEnabled") != 0;
    entry.ipAddress = key.ReadText("IpAddress");
    entry.ipMask = key.ReadText("IpMask");
    entry.gateway = key.ReadText("Gateway");
    entry.dhcpServer = key.ReadText("DhcpServer");
    entry.leaseObtained = static_cast<std::uint32_t>(key.ReadNumber("LeaseObtained"));
    entry.leaseExpires = static_cast<std::uint32_t>(key.ReadNumber("LeaseExpires"));
    return entry;
}

} // namespace

bool WriteAdapter(const AdapterEntry& entry)
{
    if (entry.name.empty())
        return false;
    RegistryTransaction group;
    CRegistry key;
    key.SetRoot(HKEY_LOCAL_MACHINE);
    if (!key.Open(EntryKey(entry.name), true))
        return false;
    const bool written = key.WriteText("Description", entry.description)
        && key.WriteBytes("HardwareAddress", entry.hardwareAddress.data(), static_cast<std::uint32_t>(entry.hardwareAddress.size()))
        && key.WriteNumber("Index", static_cast<std::int32_t>(entry.index))
        && key.WriteNumber("Type", static_cast<std::int32_t>(entry.type))
        && key.WriteNumber("DhcpEnabled", entry.dhcpEnabled ? 1 : 0) && key.WriteText("IpAddress", entry.ipAddress)
        && key.WriteText("IpMask", entry.ipMask) && key.WriteText("Gateway", entry.gateway)
        && key.WriteText("DhcpServer", entry.dhcpServer)
        && key.WriteNumber("LeaseObtained", static_cast<std::int32_t>(entry.leaseObtained))
        && key.WriteNumber("LeaseExpires", static_cast<std::int32_t>(entry.leaseExpires));
    return written && group.Commit();
}

bool RemoveAdapter(const std::string& name)
{
    CRegistry key;
    key.SetRoot(HKEY_LOCAL_MACHINE);
    return !name.empty() && key.DeleteKey(EntryKey(name));
}

std::vector<AdapterEntry> ReadAdapters()
{
    std::vector<AdapterEntry> entries;
    CRegistry adapters;
    adapters.SetRoot(HKEY_LOCAL_MACHINE);
    if (!adapters.OpenForRead(AdaptersKey))
        return entries;
    std::vector<std::string> names;
    adapters.ListSubkeys(names);
    for (const std::string& name : names) {
        CRegistry key;
        key.SetRoot(HKEY_LOCAL_MACHINE);
        if (key.OpenForRead(EntryKey(name)))
            entries.push_back(ReadEntry(key, name));
    }
    return entries;
}

} // namespace hostip
