// Faults a test or demo injects into the driver by OID: requests that fail
// with NDIS_STATUS_FAILURE, and replies held back for a while.
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <set>

namespace sim {

class OidFaults {
public:
    void SetFailing(std::uint32_t oid, bool failing);
    // A zero delay clears it.
    void SetDelay(std::uint32_t oid, std::chrono::milliseconds delay);

    bool IsFailing(std::uint32_t oid) const { return failing_.count(oid) != 0; }
    std::chrono::milliseconds DelayOf(std::uint32_t oid) const;
    std::size_t Count() const { return failing_.size() + delays_.size(); }

private:
    std::set<std::uint32_t> failing_;
    std::map<std::uint32_t, std::chrono::milliseconds> delays_;
};

} // namespace sim
