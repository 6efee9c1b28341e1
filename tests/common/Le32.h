// A 32-bit number as the four little-endian bytes a driver exchanges, built
// byte by byte rather than with the code's own byte-order helpers.
#pragma once
#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> Le32(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}
