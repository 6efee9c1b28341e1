// The networks around the adapter and their current signal. A network is in
// range while its signal is above the receiver's sensitivity.
#pragma once
#include "sim/Scenario.h"

#include <cstddef>
#include <string>
#include <vector>

namespace sim {

class RadioEnvironment {
public:
    static constexpr int kSensitivityDbm = -95;

    explicit RadioEnvironment(std::vector<Network> networks = {}) : networks_(std::move(networks)) {}

    // In scenario order.
    std::vector<const Network*> InRange() const;
    // The first network in range with this BSSID and name, or null.
    const Network* FindInRange(const MacAddress& bssid, const std::string& ssid) const;

    void Add(Network network) { networks_.push_back(std::move(network)); }
    // How many networks had that BSSID.
    std::size_t SetSignal(const MacAddress& bssid, int dbm);
    std::size_t Remove(const MacAddress& bssid);

    std::size_t Count() const { return networks_.size(); }

private:
    std::vector<Network> networks_;
};

} // namespace sim
