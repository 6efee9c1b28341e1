/*
 * Builds a keyed Blowfish state and enciphers or deciphers one block held as two 32-bit halves.
 * The constructor XORs the key into P before it replaces every P and S entry by encipherment,
 * because that pass already uses the keyed tables.
 */
#include "profiles/Blowfish.h"

#include <utility>

namespace {
#include "profiles/BlowfishTables.inc"
} // namespace

Blowfish::Blowfish(std::span<const std::uint8_t> key) : p_(kInitialP), s_(kInitialS)
{
    MixKeyIntoP(key);
    ReplaceTablesByEncipherment();
}

void Blowfish::MixKeyIntoP(std::span<const std::uint8_t> key)
{
    if (key.empty()) {
        return;
    }
    // Key bytes cycle, four per P entry, most significant first.
    std::size_t next = 0;
    for (std::uint32_t& entry : p_) {
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
            // With a 3-byte key a b c, the first P entry takes a b c a, the second b c a b, and so
            // on.
            word = word << 8 | key[next];
            next = (next + 1) % key.size();
        }
        entry ^= word;
    }
}

void Blowfish::ReplaceTablesByEncipherment()
{
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    // left and right carry over from pair to pair, so each pair is the encipherment of the
    // previous one. The first pair comes from a zero block, and each step runs on tables that are
    // already partly replaced.
    auto replacePairs = [&](auto& table) {
        for (std::size_t i = 0; i < table.size(); i += 2) {
            EncipherBlock(left, right);
            table[i] = left;
            table[i + 1] = right;
        }
    };
    replacePairs(p_);
    for (auto& box : s_) {
        replacePairs(box);
    }
}

std::uint32_t Blowfish::Feistel(std::uint32_t half) const
{
    return ((s_[0][half >> 24] + s_[1][(half >> 16) & 0xFF]) ^ s_[2][(half >> 8) & 0xFF]) +
           s_[3][half & 0xFF];
}

void Blowfish::EncipherBlock(std::uint32_t& left, std::uint32_t& right) const
{
    for (int round = 0; round < kRounds; ++round) {
        left ^= p_[round];
        right ^= Feistel(left);
        std::swap(left, right);
    }
    std::swap(left, right);
    right ^= p_[kRounds];
    left ^= p_[kRounds + 1];
}

void Blowfish::DecipherBlock(std::uint32_t& left, std::uint32_t& right) const
{
    // Applies P entries 17 down to 2 here, then 1 and 0 below, which is the reverse of
    // EncipherBlock's order.
    for (int round = kRounds + 1; round > 1; --round) {
        left ^= p_[round];
        right ^= Feistel(left);
        std::swap(left, right);
    }
    std::swap(left, right);
    right ^= p_[1];
    left ^= p_[0];
}
