/*
 * Derives driver facts from an adapter's registry key. The host class decides which value names
 * the driver and which directory holds it. The file's version resource is then formatted as text,
 * and the key's description becomes a display name.
 */
#include "adapter/AdapterKeys.h"

#include "platform/HostOs.h"
#include "platform/MachineRoot.h"
#include "platform/VersionResource.h"

#include <cstdio>
#include <fstream>

namespace {

bool Readable(const std::filesystem::path& file) { return std::ifstream(file).good(); }

// The 9x system directory is "system"; its 32-bit drivers live beside it in "system32".
std::string DriverFileOn9x(const std::string& name)
{
    const std::filesystem::path root = MachineRoot::Path();
    // system32\drivers is tried before system; the first readable file wins, and if neither is
    // readable the path is empty.
    if (const auto drivers = root / "system32" / "drivers" / name; Readable(drivers))
        return drivers.string();
    if (const auto system = root / "system" / name; Readable(system))
        return system.string();
    return {};
}

} // namespace

std::string AdapterKeys::DriverFile(const std::string& key)
{
    const HostOsClass host = HostOs::Class();
    std::string name;
    if (host == HostOsClass::WindowsNT4) {
        // On NT 4.0 the name comes from ImagePath under the key's parent, keeping only its last
        // path component; a key without a backslash has no parent and yields no name.
        const std::size_t parent = key.rfind('\\');
        name = parent == std::string::npos ? std::string() : LastComponent(ReadText(key.substr(0, parent), "ImagePath"));
    } else {
        name = ReadText(key, "DeviceVxDs");
    }
    if (name.empty())
        return {};
    // Host classes not listed here get an empty path, as does an empty name above.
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

bool AdapterKeys::DisplayName(const std::string& key, const std::string& adapterName, bool withPrefix, std::string& name)
{
    const bool nt4 = HostOs::Class() == HostOsClass::WindowsNT4;
    const std::string description = ReadText(key, nt4 ? "VendorDesc" : "DriverDesc");
    if (description.empty()) {
        name.clear();
        return false;
    }
    // The bracket holds the adapter name on NT 4.0 and the key's instance number on other hosts.
    name = withPrefix ? "[" + (nt4 ? adapterName : InstanceNumber(key)) + "] " + description : description;
    return true;
}
