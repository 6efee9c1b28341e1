// Little-endian reads and writes of fixed-size fields inside byte buffers.
// Record layouts use these instead of casting pointers into the buffer.
#pragma once
#include <cstddef>
#include <cstdint>

// Byte 0 is the least significant: the bytes 34 12 read as 0x1234. The caller must supply two
// readable bytes.
inline std::uint16_t ReadLe16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

inline std::uint32_t ReadLe32(const std::uint8_t* at)
{
    // Each byte is widened to 32 bits before shifting, so byte 3 moved up by 24 cannot overflow an
    // int.
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8
        | static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

inline std::uint64_t ReadLe64(const std::uint8_t* at)
{
    // The first four bytes give the low word and the next four give the high word.
    return static_cast<std::uint64_t>(ReadLe32(at)) | static_cast<std::uint64_t>(ReadLe32(at + 4)) << 32;
}

inline void WriteLe16(std::uint8_t* at, std::uint16_t value)
{
    // The low byte goes first, mirroring ReadLe16.
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void WriteLe32(std::uint8_t* at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void WriteLe64(std::uint8_t* at, std::uint64_t value)
{
    WriteLe32(at, static_cast<std::uint32_t>(value));
    WriteLe32(at + 4, static_cast<std::uint32_t>(value >> 32));
}
