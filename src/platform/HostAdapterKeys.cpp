/*
 * Finds the registry keys that stand for network adapters, and reads names and hardware ids from
 * them, choosing the layout by HostOs::Class(). On 2000 and XP each subkey of the NT class key is
 * an adapter, named by its NetCfgInstanceId value. On NT 4.0 each network card's ServiceName leads
 * to that service's Parameters key, and the service is the name. Any other class uses the 9x class
 * key's subkeys, and the name is the instance number at the end of the key. Every read opens its
 * key under HKEY_LOCAL_MACHINE afresh.
 */
#include "platform/HostAdapterKeys.h"

#include "platform/HostOs.h"
#include "platform/RegistryKey.h"

namespace {

std::vector<std::string> SubkeysAt(const std::string& path)
{
    return RegistryKey::OpenForRead(HKEY_LOCAL_MACHINE, path).Subkeys();
}

std::vector<std::string> ClassKeys(const std::string& classKey)
{
    std::vector<std::string> keys;
    // Subkey names become full paths such as "<class key>\0003", the form InstanceNumber and
    // ReadText expect.
    for (const std::string& name : SubkeysAt(classKey))
        keys.push_back(classKey + "\\" + name);
    return keys;
}

} // namespace

std::string HostAdapterKeys::ReadText(const std::string& key, const char* name)
{
    return RegistryKey::OpenForRead(HKEY_LOCAL_MACHINE, key).Text(name);
}

std::string HostAdapterKeys::LastComponent(const std::string& path)
{
    const std::size_t cut = path.rfind('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The component before the last one ("Services\<name>\Parameters" gives <name>).
std::string HostAdapterKeys::NextToLast(const std::string& key)
{
    const std::size_t last = key.rfind('\\');
    return last == std::string::npos ? std::string() : LastComponent(key.substr(0, last));
}

std::string HostAdapterKeys::InstanceNumber(const std::string& key)
{
    // A path with a backslash but fewer than four characters comes back whole: "a\b" gives "a\b".
    if (key.find('\\') == std::string::npos)
        return {};
    return key.size() >= 4 ? key.substr(key.size() - 4) : key;
}

std::vector<std::string> HostAdapterKeys::NetworkCardKeys()
{
    std::vector<std::string> keys;
    for (const std::string& card : SubkeysAt(NetworkCardsKey)) {
        const std::string service = ReadText(std::string(NetworkCardsKey) + "\\" + card, "ServiceName");
        // A card without a ServiceName is left out of the list.
        if (!service.empty())
            keys.push_back("SYSTEM\\CurrentControlSet\\Services\\" + service + "\\Parameters");
    }
    return keys;
}

std::vector<std::string> HostAdapterKeys::List()
{
    switch (HostOs::Class()) {
    case HostOsClass::Windows2000:
    case HostOsClass::WindowsXP: return ClassKeys(ClassNtKey);
    case HostOsClass::WindowsNT4: return NetworkCardKeys();
    default: return ClassKeys(Class9xKey);
    }
}

std::string HostAdapterKeys::AdapterName(const std::string& key)
{
    switch (HostOs::Class()) {
    case HostOsClass::Windows2000:
    case HostOsClass::WindowsXP: return ReadText(key, "NetCfgInstanceId");
    case HostOsClass::WindowsNT4: return NextToLast(key);
    default: return InstanceNumber(key);
    }
}

bool HostAdapterKeys::ReadMatchingDeviceId(const std::string& key, std::string& id)
{
    const RegistryKey adapter = RegistryKey::OpenForRead(HKEY_LOCAL_MACHINE, key);
    // The value is tested first so that a missing value can be told apart from an empty one; on
    // false, id is left as it was.
    if (!adapter.HasValue("MatchingDeviceId"))
        return false;
    id = adapter.Text("MatchingDeviceId");
    return true;
}
