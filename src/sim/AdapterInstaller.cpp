/*
 * Writes an adapter installation into the registry and the drivers directory, choosing key paths
 * and values by the layout the host OS class maps to. Install writes the driver file first and the
 * registry second. All registry writes run inside one RegistryTransaction and share one success
 * flag through KeyWriter temporaries; the transaction is committed only when every write
 * succeeded. AdapterName, AdapterKey and TcpipKey derive from the same layout choice, so they
 * always agree with what WriteRegistry writes.
 */
#include "sim/AdapterInstaller.h"

#include "StringTable.h"
#include "platform/HostOs.h"
#include "platform/MachineRoot.h"
#include "platform/RegistryKey.h"
#include "platform/RegistryTransaction.h"
#include "platform/VersionResource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace sim {

namespace {

enum class Layout { NetClass9x, NetClassNt, NetworkCardsNt4 };

Layout LayoutOfHost()
{
    // Windows 2000 and XP use the NT network class layout and NT 4.0 uses NetworkCards; every
    // other class, including 98 and Me, falls to the 9x class layout.
    switch (HostOs::Class()) {
    case HostOsClass::Windows2000:
    case HostOsClass::WindowsXP: return Layout::NetClassNt;
    case HostOsClass::WindowsNT4: return Layout::NetworkCardsNt4;
    default: return Layout::NetClass9x;
    }
}

// Opens (creating) one key and writes values into it; remembers any failure.
class KeyWriter {
public:
    // The caller's flag is shared by reference, so a chain of writers and calls accumulates one
    // overall result that any failure turns false.
    KeyWriter(const std::string& path, bool& ok) : key_(RegistryKey::Create(HKEY_LOCAL_MACHINE, path)), ok_(ok)
    {
        ok_ = key_.IsOpen() && ok_;
    }
    KeyWriter& Text(const std::string& name, const std::string& value)
    {
        // The write comes before && so it is still attempted after an earlier failure, and a
        // failed write never sets the flag back to true.
        ok_ = key_.SetText(name, value) && ok_;
        return *this;
    }
    KeyWriter& Number(const std::string& name, std::uint32_t value)
    {
        ok_ = key_.SetNumber(name, value) && ok_;
        return *this;
    }
    // REG_MULTI_SZ of one string.
    KeyWriter& TextList(const std::string& name, const std::string& item)
    {
        // The item is passed together with its own terminating zero, as a one-string multi-string
        // value needs.
        ok_ = key_.SetTextList(name, item + '\0') && ok_;
        return *this;
    }

private:
    RegistryKey key_;
    bool& ok_;
};

// The driver parameters an installer describes under Ndi\Params.
struct ParameterDescription {
    const char* name;
    const char* description;
    const char* defaultValue;
};

constexpr ParameterDescription kParameters[] = {
    {"SSID", "SSID", ""},
    {"NetworkType", "Network Type", "1"},
    {"Channel", "Channel", "6"},
    {"shortPreamble", "Short Preamble", "1"},
    {"sleepMode", "Power Save Mode", "0"},
    {"EnableSuperAG", "Super AG", "0"},
};

void WriteParameterDescriptions(const std::string& adapterKey, bool& ok)
{
    // Each parameter gets its own key. For example, Channel becomes adapterKey\Ndi\Params\Channel
    // with ParamDesc "Channel" and default "6".
    for (const ParameterDescription& parameter : kParameters)
        KeyWriter(adapterKey + "\\Ndi\\Params\\" + parameter.name, ok)
            .Text("ParamDesc", parameter.description)
            .Text("default", parameter.defaultValue);
}

struct CountryName {
    const char* code;
    const char* name;
};

constexpr CountryName kCountryNames[] = {
    {"AU", "Australia"}, {"CA", "Canada"},      {"DE", "Germany"},        {"ES", "Spain"},
    {"FR", "France"},    {"GB", "United Kingdom"}, {"IT", "Italy"},     {"JP", "Japan"},
    {"MX", "Mexico"},    {"NL", "Netherlands"}, {"US", "United States"},
};

// Normalises the instance through an integer, so "0007" gives "7". std::stoi throws when the
// instance does not start with a number.
std::string NetworkCardNumber(const std::string& instance) { return std::to_string(std::stoi(instance)); }

} // namespace

std::string AdapterInstaller::AdapterName() const
{
    switch (LayoutOfHost()) {
    case Layout::NetClassNt: return adapter_.guid;
    case Layout::NetworkCardsNt4: return adapter_.serviceName;
    case Layout::NetClass9x: return adapter_.instance;
    }
    return {};
}

std::string AdapterInstaller::AdapterKey() const
{
    switch (LayoutOfHost()) {
    case Layout::NetClassNt: return std::string("System\\CurrentControlSet\\Control\\Class\\") + kNetClassGuid + "\\" + adapter_.instance;
    case Layout::NetworkCardsNt4: return "SYSTEM\\CurrentControlSet\\Services\\" + adapter_.serviceName + "\\Parameters";
    case Layout::NetClass9x: return "System\\CurrentControlSet\\Services\\Class\\Net\\" + adapter_.instance;
    }
    return {};
}

std::string AdapterInstaller::TcpipKey() const
{
    if (LayoutOfHost() != Layout::NetClassNt)
        return {};
    return "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\" + adapter_.guid;
}

std::filesystem::path AdapterInstaller::DriverPath() const { return MachineRoot::DriversDirectory() / adapter_.driverFile; }

std::string AdapterInstaller::DomainDescription() const
{
    if (!adapter_.domainDesc.empty())
        return adapter_.domainDesc;
    // An explicit description wins. Otherwise the country code is looked up, so "GB" gives "United
    // Kingdom", and an unlisted code such as "NZ" comes back as the code itself.
    const auto found = std::find_if(std::begin(kCountryNames), std::end(kCountryNames),
                                    [&](const CountryName& entry) { return adapter_.country == entry.code; });
    return found == std::end(kCountryNames) ? adapter_.country : found->name;
}

bool AdapterInstaller::Install(std::string& error) const
{
    // The driver file comes first, so a failure there leaves the registry untouched; the error
    // text is set by WriteDriverFile.
    if (!WriteDriverFile(error))
        return false;
    if (!WriteRegistry()) {
        error = "cannot write the adapter's installation into " + MachineRoot::RegistryFile().string();
        return false;
    }
    return true;
}

bool AdapterInstaller::WriteRegistry() const
{
    // ok starts true and every KeyWriter below ANDs its result into it. Commit runs only when ok
    // is still true, because && short-circuits.
    RegistryTransaction transaction;
    bool ok = true;
    const std::string adapterKey = AdapterKey();
    const std::string hardwareId = LoadString(IDS_MX10_HARDWARE_ID);
    switch (LayoutOfHost()) {
    case Layout::NetClassNt:
        KeyWriter(adapterKey, ok)
            .Text("MatchingDeviceId", hardwareId)
            .Text("NetCfgInstanceId", adapter_.guid)
            .Text("DriverDesc", adapter_.driverDesc)
            .Text("DeviceVxDs", adapter_.driverFile)
            .Text("WlanIOC", adapter_.model);
        break;
    case Layout::NetClass9x:
        KeyWriter(adapterKey, ok)
            .Text("MatchingDeviceId", hardwareId)
            .Text("DriverDesc", adapter_.driverDesc)
            .Text("DeviceVxDs", adapter_.driverFile)
            .Text("WlanIOC", adapter_.model);
        break;
    case Layout::NetworkCardsNt4:
        // NT 4.0 needs three keys: the numbered network card entry, the driver's service key, and
        // the adapter's Parameters key under that service.
        KeyWriter("Software\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards\\" + NetworkCardNumber(adapter_.instance), ok)
            .Text("ServiceName", adapter_.serviceName)
            .Text("Description", adapter_.driverDesc);
        KeyWriter("SYSTEM\\CurrentControlSet\\Services\\" + adapter_.serviceName, ok)
            .Text("ImagePath", "System32\\drivers\\" + adapter_.driverFile)
            .Number("Type", 1)
            .Number("Start", 3)
            .Number("ErrorControl", 1);
        KeyWriter(adapterKey, ok)
            .Text("MatchingDeviceId", hardwareId)
            .Text("WlanIOC", adapter_.model)
            .Text("VendorDesc", adapter_.driverDesc);
        break;
    }
    // These run for every layout after the layout-specific keys; the country values go under the
    // installer's own key.
    WriteParameterDescriptions(adapterKey, ok);
    WriteTcpipDefaults(ok);
    KeyWriter(kInstallerKey, ok).Text("Domain", adapter_.country).Text("DomainDesc", DomainDescription());
    return ok && transaction.Commit();
}

// As the host's network setup leaves a new adapter: DHCP, no addresses.
void AdapterInstaller::WriteTcpipDefaults(bool& ok) const
{
    const std::string key = TcpipKey();
    // TCP/IP is written only for the 2000/XP layout and only when the interface key does not exist
    // yet, so settings already there are never overwritten.
    if (key.empty() || RegistryKey::Exists(HKEY_LOCAL_MACHINE, key))
        return;
    KeyWriter(key, ok).Number("EnableDHCP", 1).TextList("IPAddress", "0.0.0.0").TextList("SubnetMask", "0.0.0.0");
}

bool AdapterInstaller::WriteDriverFile(std::string& error) const
{
    const std::filesystem::path path = DriverPath();
    // errno is read right after the failing call so that the message reports that call's error.
    if (!WriteVersionResource(path, adapter_.driverVersion)) {
        error = "cannot write the driver file " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    // Noon UTC, so the date reads the same in every time zone.
    const auto noon = std::chrono::sys_days(adapter_.driverDate) + std::chrono::hours(12);
    timespec times[2];
    // Both the access and the modification time are set to the same instant: the driver date's
    // midnight UTC plus 43200 seconds.
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(noon.time_since_epoch()).count());
    times[0].tv_nsec = times[1].tv_nsec = 0;
    // The flags are 0, so a symbolic link at the path is followed and its target is dated.
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        error = "cannot date the driver file " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace sim
