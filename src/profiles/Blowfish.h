// Blowfish block cipher, 16 rounds, with the standard key schedule over the
// initial tables made of pi's digits. Blocks are two 32-bit halves; how bytes
// map onto the halves is the caller's business.
#pragma once
#include <array>
#include <cstdint>
#include <span>

class Blowfish {
public:
    // Only the first 72 key bytes take part; an empty key leaves the initial
    // tables unkeyed before the schedule's encipherment pass.
    explicit Blowfish(std::span<const std::uint8_t> key);

    void EncipherBlock(std::uint32_t& left, std::uint32_t& right) const;
    void DecipherBlock(std::uint32_t& left, std::uint32_t& right) const;

private:
    static constexpr int kRounds = 16;

    void MixKeyIntoP(std::span<const std::uint8_t> key);
    void ReplaceTablesByEncipherment();
    std::uint32_t Feistel(std::uint32_t half) const;

    std::array<std::uint32_t, kRounds + 2> p_;
    std::array<std::array<std::uint32_t, 256>, 4> s_;
};
