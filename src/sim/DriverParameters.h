// What the driver reads from its adapter key when it starts: the card
// configuration id and the parameters that say what to join. Numbers are
// taken as the host stores them, decimal text or REG_DWORD; key values are
// the enciphered key bytes as hexadecimal digits.
#pragma once
#include "sim/StationSettings.h"

#include <optional>
#include <string>

namespace sim {

class DriverParameters {
public:
    // The adapter key's path under HKEY_LOCAL_MACHINE.
    explicit DriverParameters(std::string adapterKey) : adapterKey_(std::move(adapterKey)) {}

    // The text "CardCfgId"; empty when absent.
    std::string CardConfigurationId() const;
    // The settings the parameters name; none without a network name.
    std::optional<StationSettings> Read() const;

private:
    std::string adapterKey_;
};

} // namespace sim
