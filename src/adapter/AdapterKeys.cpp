#include "adapter/AdapterKeys.h"

#include "platform/HostOs.h"
#include "platform/MachineRoot.h"
#include "platform/VersionResource.h"
#include "profiles/CRegistry.h"

#include <cstdio>
#include <fstream>

namespace {

std::vector<std::string> SubkeysOf(const std::string& path)
{
    std::vector<std::string> names;
    CRegistry registry;
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    if (registry.OpenForRead("\\" + path))
        registry.ListSubkeys(names);
    return names;
}

std::string ReadText(const std::string& key, const char* name)
{
    CRegistry registry;
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    return registry.OpenForRead("\\" + key) ? registry.ReadText(name) : std::string();
}

std::vector<std::string> NetworkCardKeys()
{
    std::vector<std::string> keys;
    for (const std::string& card : SubkeysOf(AdapterKeys::NetworkCardsKey)) {
        const std::string service = ReadText(std::string(AdapterKeys::NetworkCardsKey) + "\\" + card, "ServiceName");
        if (!service.empty())
            keys.push_back("SYSTEM\\CurrentControlSet\\Services\\" + service + "\\Parameters");
    }
    return keys;
}

std::vector<std::string> ClassKeys(const std::string& classKey)
{
    std::vector<std::string> keys;
    for (const std::string& name : SubkeysOf(classKey))
        keys.push_back(classKey + "\\" + name);
    return keys;
}

std::string LastFour(const std::string& key)
{
    if (key.find('\\') == std::string::npos)
        return {};
    return key.size() >= 4 ? key.substr(key.size() - 4) : key;
}

std::string AfterLastBackslash(const std::string& path)
{
    const std::size_t cut = path.rfind('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The component before the last one ("Services\<name>\Parameters" gives <name>).
std::string NextToLast(const std::string& key)
{
    const std::size_t last = key.rfind('\\');
    return last == std::string::npos ? std::string() : AfterLastBackslash(key.substr(0, last));
}

bool Readable(const std::filesystem::path& file) { return std::ifstream(file).good(); }

// The 9x system directory is "system"; its 32-bit drivers live beside it in "system32".
std::string DriverFileOn9x(const std::string& name)
{
    const std::filesystem::path root = MachineRoot::Path();
    if (const auto drivers = root / "system32" / "drivers" / name; Readable(drivers))
        return drivers.string();
    if (const auto system = root / "system" / name; Readable(system))
        return system.string();
    return {};
}

} // namespace

std::vector<std::string> AdapterKeys::List()
{
    switch (HostOs::Class()) {
    case HostOsClass::Windows2000:
    case HostOsClass::WindowsXP: return ClassKeys(ClassNtKey);
    case HostOsClass::WindowsNT4: return NetworkCardKeys();
    default: return ClassKeys(Class9xKey);
    }
}

std::string AdapterKeys::AdapterName(const std::string& key)
{
    switch (HostOs::Class()) {
    case HostOsClass::Windows2000:
    case HostOsClass::WindowsXP: return ReadText(key, "NetCfgInstanceId");
    case HostOsClass::WindowsNT4: return NextToLast(key);
    default: return LastFour(key);
    }
}

std::string AdapterKeys::DriverFile(const std::string& key)
{
    const HostOsClass host = HostOs::Class();
    std::string name;
    if (host == HostOsClass::WindowsNT4) {
        const std::size_t parent = key.rfind('\\');
        name = parent == std::string::npos ? std::string() : AfterLastBackslash(ReadText(key.substr(0, parent), "ImagePath"));
    } else {
        name = ReadText(key, "DeviceVxDs");
    }
    if (name.empty())
        return {};
    switch (host) {
    case HostOsClass::Windows2000:
    case HostOsClass::WindowsXP:
    case HostOsClass::WindowsNT4: return (MachineRoot::DriversDirectory() / name).string();
    case HostOsClass::Windows98:
    case HostOsClass::WindowsMe: return DriverFileOn9x(name);
    default: return {};
    }
}

std::string AdapterKeys::FileVersionText(const std::string& path)
{
    FileVersion version{};
    if (path.empty() || !ReadVersionResource(path, version))
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", version[0], version[1], version[2], version[3]);
    return text;
}

bool AdapterKeys::ReadMatchingDeviceId(const std::string& key, std::string& id)
{
    CRegistry registry;
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    if (!registry.OpenForRead("\\" + key) || !registry.ValueExists("MatchingDeviceId"))
        return false;
    id = registry.ReadText("MatchingDeviceId");
    return true;
}

bool AdapterKeys::DisplayName(const std::string& key, const std::string& adapterName, bool withPrefix, std::string& name)
{
    const bool nt4 = HostOs::Class() == HostOsClass::WindowsNT4;
    const std::string description = ReadText(key, nt4 ? "VendorDesc" : "DriverDesc");
    if (description.empty()) {
        name.clear();
        return false;
    }
    name = withPrefix ? "[" + (nt4 ? adapterName : LastFour(key)) + "] " + description : description;
    return true;
}
