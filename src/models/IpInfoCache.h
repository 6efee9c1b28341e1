// What the host's IP stack reports about its adapters, fetched through the IP
// Helper calls at most once a second and shared by the whole process. Used
// from the user-interface thread only.
#pragma once
#include "platform/IpHelper.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct IpAddressEntry {
    std::string address;
    std::string mask;
    std::uint32_t context = 0;
};

// One adapter as the host sees it. The lists leave out entries whose address
// is empty or "0.0.0.0".
struct AdapterIpInfo {
    std::string adapterName;
    std::string description;
    std::uint32_t hardwareAddressLength = 0;
    std::array<std::uint8_t, MAX_ADAPTER_ADDRESS_LENGTH> hardwareAddress{};
    std::uint32_t index = 0;
    std::uint32_t type = 0;
    bool dhcpEnabled = false;
    std::vector<IpAddressEntry> ipAddresses;
    std::vector<IpAddressEntry> gateways;
    std::string dhcpServer;
    bool haveWins = false;
    std::vector<IpAddressEntry> winsServers; // primary, then secondary
    std::int64_t leaseObtained = 0;
    std::int64_t leaseExpires = 0;
};

class IpInfoCache {
public:
    static constexpr std::uint32_t RefreshIntervalMs = 1000;

    // On Windows 98/Me the adapter is found by its interface name, elsewhere by its adapter name.
    static bool GetAdapterIpInfo(const std::string& adapterName, AdapterIpInfo& record);
    static bool IsAdapterKnownToHost(const std::string& adapterName);
    // The host's network parameters as last fetched; none when the host gave none.
    static const FIXED_INFO* NetworkParams();
};
