// The configuration block the utility sets to apply a profile in one request.
// The card configuration id the block also carries is not what the driver
// deciphers the keys with: it reads its own from the adapter key.
#pragma once
#include "sim/StationSettings.h"
#include "sim/WepKeyCipher.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

// The settings of a block of the driver's configuration version (its size
// already checked), WEP keys deciphered; a key that cannot be deciphered is
// left out. None when the block is malformed: another version, a name longer
// than 32 bytes, an unknown network type or a key longer than its slot.
std::optional<StationSettings> DecodeConfigurationBlock(const std::vector<std::uint8_t>& block, std::uint32_t version,
                                                        const WepKeyCipher& cipher);

} // namespace sim
