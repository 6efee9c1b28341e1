/*
 * Computes MD5 digests incrementally. Update gathers bytes into a 64-byte buffer and hands each
 * full block to ProcessBlock, which folds it into the four-word state. Final feeds the padding and
 * bit length through Update, so they reach ProcessBlock the same way. It then writes the state out
 * little-endian and resets, so the object can hash a new message.
 */
#include "profiles/Md5.h"

#include <algorithm>
#include <bit>

#include "platform/ByteOrder.h"

namespace {

constexpr std::array<std::uint32_t, 4> kInitialState{0x67452301, 0xEFCDAB89, 0x98BADCFE,
                                                     0x10325476};

// Per-step rotation amounts, four for each of the four rounds.
constexpr std::array<int, 16> kShifts{7, 12, 17, 22, 5, 9, 14, 20,
                                      4, 11, 16, 23, 6, 10, 15, 21};

// floor(abs(sin(i + 1)) * 2^32) for i = 0..63.
constexpr std::array<std::uint32_t, 64> kSineTable{
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613,
    0xFD469501, 0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193,
    0xA679438E, 0x49B40821, 0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D,
    0x02441453, 0xD8A1E681, 0xE7D3FBC8, 0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED,
    0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A, 0xFFFA3942, 0x8771F681, 0x6D9D6122,
    0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70, 0x289B7EC6, 0xEAA127FA,
    0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665, 0xF4292244,
    0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB,
    0xEB86D391};

// The round function and the message word used by step i (0..63).
std::uint32_t RoundFunction(int step, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    switch (step / 16) {
    case 0: return (b & c) | (~b & d);
    case 1: return (b & d) | (c & ~d);
    case 2: return b ^ c ^ d;
    default: return c ^ (b | ~d);
    }
}

int MessageWordIndex(int step)
{
    switch (step / 16) {
    case 0: return step;
    // For example, step 17 reads word (85 + 1) % 16 = 6.
    case 1: return (5 * step + 1) % 16;
    case 2: return (3 * step + 5) % 16;
    default: return (7 * step) % 16;
    }
}

} // namespace

Md5::Md5()
{
    Reset();
}

void Md5::Reset()
{
    state_ = kInitialState;
    buffered_ = 0;
    totalBytes_ = 0;
}

void Md5::Update(std::string_view text)
{
    Update(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void Md5::Update(std::span<const std::uint8_t> bytes)
{
    // The count grows before any copying, so it covers bytes still waiting in the buffer.
    totalBytes_ += bytes.size();
    while (!bytes.empty()) {
        // Copies no more than the free room in the buffer.
        const std::size_t take = std::min(bytes.size(), kBlockSize - buffered_);
        std::copy_n(bytes.begin(), take, buffer_.begin() + buffered_);
        buffered_ += take;
        bytes = bytes.subspan(take);
        if (buffered_ == kBlockSize) {
            ProcessBlock(buffer_);
            buffered_ = 0;
        }
    }
}

Md5::DigestBytes Md5::Final()
{
    // Captured before the padding is fed, because the padding's own Update calls also add to
    // totalBytes_.
    const std::uint64_t messageBits = totalBytes_ * 8;
    // A 0x80 byte, zeros up to 56 mod 64, then the bit length little-endian.
    std::array<std::uint8_t, kBlockSize> padding{0x80};
    // With 10 bytes buffered, 46 bytes of padding reach 56 and the 8 length bytes fill one block.
    // With 60 buffered, 60 bytes of padding reach 120 and the length ends a second block. Exactly
    // 56 buffered needs a full 64.
    const std::size_t paddingLength =
        (buffered_ < 56 ? 56 - buffered_ : kBlockSize + 56 - buffered_);
    Update(std::span(padding).first(paddingLength));
    std::array<std::uint8_t, 8> lengthBytes{};
    WriteLe64(lengthBytes.data(), messageBits);
    Update(lengthBytes);

    DigestBytes digest{};
    for (std::size_t i = 0; i < state_.size(); ++i) {
        WriteLe32(digest.data() + 4 * i, state_[i]);
    }
    Reset();
    return digest;
}

void Md5::ProcessBlock(std::span<const std::uint8_t, kBlockSize> block)
{
    std::array<std::uint32_t, 16> words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = ReadLe32(block.data() + 4 * i);
    }
    // The block works on copies; each state word gains its final copy only after all 64 steps.
    auto [a, b, c, d] = state_;
    for (int step = 0; step < 64; ++step) {
        const std::uint32_t mixed =
            a + RoundFunction(step, b, c, d) + kSineTable[step] + words[MessageWordIndex(step)];
        a = d;
        d = c;
        c = b;
        // The other registers shift one place, and b takes the rotated sum. The shift index takes
        // the round's four amounts in turn: step 21 uses entry 4 + 1 = 5, a rotation of 9.
        b += std::rotl(mixed, kShifts[(step / 16) * 4 + step % 4]);
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

Md5::DigestBytes Md5::Digest(std::span<const std::uint8_t> bytes)
{
    Md5 md5;
    md5.Update(bytes);
    return md5.Final();
}

Md5::DigestBytes Md5::Digest(std::string_view text)
{
    Md5 md5;
    md5.Update(text);
    return md5.Final();
}
