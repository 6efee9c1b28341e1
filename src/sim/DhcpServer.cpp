/*
 * Hands out leases from the scenario's range: a lease is recorded the first time a client is
 * offered one and is never freed, so the range can run out.
 */
#include "sim/DhcpServer.h"

#include <algorithm>

namespace sim {

std::string DottedText(std::uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 0xFF) + "." + std::to_string(address >> 8 & 0xFF)
        + "." + std::to_string(address & 0xFF);
}

std::optional<std::uint32_t> DhcpServer::FirstFree() const
{
    // A range starting at 0 counts as no range at all.
    if (range_.first == 0)
        return std::nullopt;
    // A 64-bit counter, so a range ending at 0xFFFFFFFF still ends the loop. Each address is
    // checked against every lease.
    for (std::uint64_t address = range_.first; address <= range_.last; ++address)
        if (std::none_of(leases_.begin(), leases_.end(), [address](const auto& lease) { return lease.second == address; }))
            return static_cast<std::uint32_t>(address);
    return std::nullopt;
}

std::optional<DhcpServer::Lease> DhcpServer::Offer(const MacAddress& client)
{
    auto known = leases_.find(client);
    if (known == leases_.end()) {
        const std::optional<std::uint32_t> free = FirstFree();
        if (!free)
            return std::nullopt;
        // Recording the address now makes a repeated Offer for the same client return the same
        // address.
        known = leases_.emplace(client, *free).first;
    }
    return Lease{known->second, range_.netmask, range_.gateway, range_.dns};
}

} // namespace sim
