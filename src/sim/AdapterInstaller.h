// Installs the adapter as the host's plug-and-play and the vendor's installer
// would, for the host OS class in effect: the adapter's key under the network
// class (or, on NT 4.0, the network card entry and the driver's service key),
// its parameter descriptions, the installer's country key, the driver file
// with its version and date, and on 2000 and XP a TCP/IP interface key set
// for DHCP when it has none. Running it again over an installation updates
// it; nothing is ever removed (an unplugged adapter keeps its key) and TCP/IP
// settings once there are left as they are.
#pragma once
#include "sim/Scenario.h"

#include <filesystem>
#include <string>

namespace sim {

class AdapterInstaller {
public:
    static constexpr const char* kNetClassGuid = "{4D36E972-E325-11CE-BFC1-08002BE10318}";
    static constexpr const char* kInstallerKey = "SOFTWARE\\TRELVO\\RX40";

    explicit AdapterInstaller(AdapterSettings adapter) : adapter_(std::move(adapter)) {}

    bool Install(std::string& error) const;

    // The name the request library opens the adapter by on this host:
    // the GUID (2000, XP), the service name (NT 4.0) or the instance (98, Me).
    std::string AdapterName() const;
    // The adapter's key under HKEY_LOCAL_MACHINE.
    std::string AdapterKey() const;
    // The adapter's TCP/IP interface key (2000, XP); empty on the other classes.
    std::string TcpipKey() const;
    std::filesystem::path DriverPath() const;
    // The installer's text for the country ("DomainDesc").
    std::string DomainDescription() const;

private:
    bool WriteRegistry() const;
    void WriteTcpipDefaults(bool& ok) const;
    bool WriteDriverFile(std::string& error) const;

    AdapterSettings adapter_;
};

} // namespace sim
