// How the driver recovers WEP keys handed to it enciphered: Blowfish keyed by
// the card configuration id's characters, each 8-byte block read as two
// little-endian 32-bit halves (the first four bytes the left one), the plain
// key zero-padded to whole blocks.
#pragma once
#include "profiles/Blowfish.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class WepKeyCipher {
public:
    static constexpr std::size_t kBlockSize = 8;

    explicit WepKeyCipher(const std::string& cardConfigurationId);

    // The first plainLength bytes of the deciphered blocks; none when the
    // enciphered bytes do not cover that many whole blocks or there is no id.
    std::optional<std::string> Decipher(const std::vector<std::uint8_t>& enciphered, std::size_t plainLength) const;

    // Bytes from hexadecimal digits (either case); none for anything else.
    static std::optional<std::vector<std::uint8_t>> BytesOfHex(const std::string& digits);

private:
    bool keyed_;
    Blowfish blowfish_;
};

} // namespace sim
