/*
 * Stores and reads the host IP table, where each loaded adapter is one subkey of AdaptersKey named
 * after the adapter, with one value per field. WriteAdapter writes all of an entry's values inside
 * one RegistryTransaction, and RemoveAdapter deletes the adapter's whole subkey tree. ReadAdapters
 * rebuilds the list from the subkeys, but it returns the list it built last while the registry
 * database's version has not changed.
 */
#include "platform/HostIpTable.h"

#include "platform/RegistryDatabase.h"
#include "platform/RegistryKey.h"
#include "platform/RegistryReadScope.h"
#include "platform/RegistryTransaction.h"

#include <mutex>
#include <optional>
#include <utility>

namespace hostip {

namespace {

std::string EntryKey(const std::string& name) { return std::string(AdaptersKey) + "\\" + name; }

constexpr std::size_t HardwareAddressSize = 6;

AdapterEntry ReadEntry(const RegistryKey& key, const std::string& name)
{
    AdapterEntry entry;
    entry.name = name;
    entry.description = key.Text("Description");
    // A HardwareAddress of any length other than six bytes is ignored, which leaves the entry's
    // address empty.
    if (const auto address = key.Bytes("HardwareAddress"); address && address->size() == HardwareAddressSize)
        entry.hardwareAddress = *address;
    entry.index = key.Number("Index");
    entry.type = key.Number("Type");
    entry.dhcpEnabled = key.Number("DhcpEnabled") != 0;
    entry.ipAddress = key.Text("IpAddress");
    entry.ipMask = key.Text("IpMask");
    entry.gateway = key.Text("Gateway");
    entry.dhcpServer = key.Text("DhcpServer");
    entry.leaseObtained = key.Number("LeaseObtained");
    entry.leaseExpires = key.Number("LeaseExpires");
    return entry;
}

} // namespace

bool WriteAdapter(const AdapterEntry& entry)
{
    // An entry without a name is refused before any key is created.
    if (entry.name.empty())
        return false;
    RegistryTransaction group;
    RegistryKey key = RegistryKey::Create(HKEY_LOCAL_MACHINE, EntryKey(entry.name));
    // The chain stops at the first value that fails to write, and Commit runs only when all eleven
    // values were written.
    const bool written = key.SetText("Description", entry.description)
        && key.SetBytes("HardwareAddress", entry.hardwareAddress.data(), entry.hardwareAddress.size())
        && key.SetNumber("Index", entry.index) && key.SetNumber("Type", entry.type)
        && key.SetNumber("DhcpEnabled", entry.dhcpEnabled ? 1 : 0) && key.SetText("IpAddress", entry.ipAddress)
        && key.SetText("IpMask", entry.ipMask) && key.SetText("Gateway", entry.gateway)
        && key.SetText("DhcpServer", entry.dhcpServer) && key.SetNumber("LeaseObtained", entry.leaseObtained)
        && key.SetNumber("LeaseExpires", entry.leaseExpires);
    return written && group.Commit();
}

bool RemoveAdapter(const std::string& name)
{
    // An empty name returns false without touching the registry.
    return !name.empty() && RegistryKey::DeleteTree(HKEY_LOCAL_MACHINE, EntryKey(name));
}

// The table changes only with the registry, and a monitor asks for it every
// few seconds: the entries read last serve while the registry's version
// (every process's commits, this one's own writes, the machine root) stays.
std::vector<AdapterEntry> ReadAdapters()
{
    // Shared by every caller in the process; it is read or replaced only while the database mutex
    // below is held.
    static std::optional<std::pair<RegistryDatabase::Version, std::vector<AdapterEntry>>> last;
    const std::lock_guard lock(RegistryDatabase::Mutex()); // also guards last
    const RegistryReadScope oneState;
    const RegistryDatabase::Version version = RegistryDatabase::Instance().CurrentVersion();
    // Returns a copy of the cached list, so a caller never shares storage with the cache.
    if (last && last->first == version)
        return last->second;
    std::vector<AdapterEntry> entries;
    for (const std::string& name : RegistryKey::OpenForRead(HKEY_LOCAL_MACHINE, AdaptersKey).Subkeys())
        if (const RegistryKey key = RegistryKey::OpenForRead(HKEY_LOCAL_MACHINE, EntryKey(name)); key.IsOpen())
            entries.push_back(ReadEntry(key, name));
    // An empty list is cached too, so a host with no adapters is not scanned again until the
    // version changes.
    last.emplace(version, entries);
    return entries;
}

} // namespace hostip
