/*
 * Keeps the scenario's networks in a vector and answers range queries by signal. InRange and
 * FindInRange return pointers into that vector, which Add or Remove can invalidate.
 */
#include "sim/RadioEnvironment.h"

#include <algorithm>

namespace sim {

namespace {

// The test is strictly above, so a network at exactly -95 dBm is out of range.
bool InRangeSignal(const Network& network) { return network.signalDbm > RadioEnvironment::kSensitivityDbm; }

} // namespace

std::vector<const Network*> RadioEnvironment::InRange() const
{
    std::vector<const Network*> heard;
    for (const Network& network : networks_)
        if (InRangeSignal(network))
            heard.push_back(&network);
    return heard;
}

const Network* RadioEnvironment::FindInRange(const MacAddress& bssid, const std::string& ssid) const
{
    const auto found = std::find_if(networks_.begin(), networks_.end(), [&](const Network& network) {
        return network.bssid == bssid && network.ssid == ssid && InRangeSignal(network);
    });
    return found == networks_.end() ? nullptr : &*found;
}

std::size_t RadioEnvironment::SetSignal(const MacAddress& bssid, int dbm)
{
    std::size_t changed = 0;
    for (Network& network : networks_)
        if (network.bssid == bssid) {
            network.signalDbm = dbm;
            ++changed;
        }
    return changed;
}

std::size_t RadioEnvironment::Remove(const MacAddress& bssid)
{
    // Removes every network with this BSSID, duplicates included.
    return std::erase_if(networks_, [&](const Network& network) { return network.bssid == bssid; });
}

} // namespace sim
