// The host's side of the adapter: its entry in the host's table of loaded
// adapters with the live address, and on Windows 2000 and XP its TCP/IP key,
// into which the host's DHCP client writes what it leased. The key's settings
// ("EnableDHCP", absent meaning DHCP; the static "IPAddress", "SubnetMask",
// "DefaultGateway") are read when the device starts. Without a TCP/IP key
// (Windows 98, Me and NT 4.0 here) only the table is kept, always with DHCP
// addresses.
#pragma once
#include "platform/HostIpTable.h"
#include "sim/DhcpServer.h"
#include "sim/Miniport.h"
#include "sim/Scenario.h"

#include <optional>
#include <string>

namespace sim {

class HostInterface {
public:
    // The TCP/IP key's path under HKEY_LOCAL_MACHINE; empty for none.
    HostInterface(const AdapterSettings& adapter, std::string adapterName, std::string tcpipKey, DhcpRange dhcp);

    // The device started (plugged in, restarted): the TCP/IP settings are read again.
    void Start();
    // Publishes the live address for the link the adapter has, when it changed.
    void Follow(Miniport::Connection connection);
    // The device went away, and its entry with it.
    void Remove();

private:
    struct TcpipSettings {
        bool dhcp = true;
        std::string address;
        std::string netmask;
        std::string gateway;
    };

    TcpipSettings ReadTcpipSettings() const;
    hostip::AdapterEntry EntryFor(Miniport::Connection connection);
    void TakeLease(hostip::AdapterEntry& entry, const DhcpServer::Lease& lease) const;
    void WriteLeaseIntoTcpipKey(const DhcpServer::Lease& lease) const;

    hostip::AdapterEntry base_;
    MacAddress mac_;
    std::string tcpipKey_;
    DhcpServer dhcp_;
    TcpipSettings settings_;
    std::optional<Miniport::Connection> published_;
};

} // namespace sim
