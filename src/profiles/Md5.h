// MD5 message digest (RFC 1321), fed incrementally or in one call.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

class Md5 {
public:
    using DigestBytes = std::array<std::uint8_t, 16>;

    Md5();

    void Update(std::span<const std::uint8_t> bytes);
    void Update(std::string_view text);
    // Pads, returns the digest of everything fed so far and starts afresh.
    DigestBytes Final();

    static DigestBytes Digest(std::span<const std::uint8_t> bytes);
    static DigestBytes Digest(std::string_view text);

private:
    static constexpr std::size_t kBlockSize = 64;

    void Reset();
    void ProcessBlock(std::span<const std::uint8_t, kBlockSize> block);

    std::array<std::uint32_t, 4> state_{};
    std::array<std::uint8_t, kBlockSize> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t totalBytes_ = 0;
};
