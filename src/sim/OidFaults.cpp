/*
 * Records which OIDs fail and how long each OID's reply is held back. Clearing a fault removes its
 * entry, and Count counts an OID that is both failing and delayed twice.
 */
#include "sim/OidFaults.h"

namespace sim {

void OidFaults::SetFailing(std::uint32_t oid, bool failing)
{
    if (failing)
        failing_.insert(oid);
    else
        failing_.erase(oid);
}

void OidFaults::SetDelay(std::uint32_t oid, std::chrono::milliseconds delay)
{
    if (delay.count() > 0)
        delays_[oid] = delay;
    else
        delays_.erase(oid);
}

std::chrono::milliseconds OidFaults::DelayOf(std::uint32_t oid) const
{
    const auto found = delays_.find(oid);
    return found == delays_.end() ? std::chrono::milliseconds(0) : found->second;
}

} // namespace sim
