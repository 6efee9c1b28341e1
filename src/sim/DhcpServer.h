// The DHCP server of the scenario's networks: a new client gets the first
// free address of the range, a known client the address it had before.
#pragma once
#include "sim/Scenario.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// An IPv4 number as dotted text, first octet most significant.
std::string DottedText(std::uint32_t address);

class DhcpServer {
public:
    static constexpr std::uint32_t kLeaseSeconds = 24 * 60 * 60;

    struct Lease {
        std::uint32_t address = 0;
        std::uint32_t netmask = 0;
        std::uint32_t gateway = 0;  // also the server; 0 when there is none
        std::vector<std::uint32_t> dns;
    };

    explicit DhcpServer(DhcpRange range) : range_(std::move(range)) {}

    // None when the scenario has no range or the range is used up.
    std::optional<Lease> Offer(const MacAddress& client);

private:
    std::optional<std::uint32_t> FirstFree() const;

    DhcpRange range_;
    std::map<MacAddress, std::uint32_t> leases_;
};

} // namespace sim
