// The host's IP stack as the program sees it: which network adapters the host
// has loaded, with their live addresses. The simulator's driver keeps an entry
// per adapter while it is loaded; the IP Helper stand-in reads them.
//
// HKLM\SYSTEM\RX40\HostIp                    "HostName", "DomainName" (REG_SZ),
//                                            "DnsServers" (REG_SZ, ","-separated)
// HKLM\SYSTEM\RX40\HostIp\Adapters\<name>    one key per loaded adapter, <name> the
//                                            adapter name (GUID, instance or service)
//   "Description" REG_SZ, "HardwareAddress" REG_BINARY (6 bytes), "Index" REG_DWORD,
//   "Type" REG_DWORD (71: 802.11), "DhcpEnabled" REG_DWORD, "IpAddress" and "IpMask"
//   REG_SZ dotted ("0.0.0.0" while none), "Gateway" REG_SZ, "DhcpServer" REG_SZ,
//   "LeaseObtained" and "LeaseExpires" REG_DWORD (seconds since 1970).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hostip {

constexpr const char* RootKey = "\\SYSTEM\\RX40\\HostIp";
constexpr const char* AdaptersKey = "\\SYSTEM\\RX40\\HostIp\\Adapters";
constexpr std::uint32_t TypeIeee80211 = 71;

struct AdapterEntry {
    std::string name;
    std::string description;
    std::vector<std::uint8_t> hardwareAddress;
    std::uint32_t index = 0;
    std::uint32_t type = TypeIeee80211;
    bool dhcpEnabled = false;
    std::string ipAddress = "0.0.0.0";
    std::string ipMask = "0.0.0.0";
    std::string gateway;
    std::string dhcpServer;
    std::uint32_t leaseObtained = 0;
    std::uint32_t leaseExpires = 0;
};

// Writes (creating or replacing) an adapter's entry in one registry group.
bool WriteAdapter(const AdapterEntry& entry);
bool RemoveAdapter(const std::string& name);
// Every loaded adapter, in key order.
std::vector<AdapterEntry> ReadAdapters();

} // namespace hostip
