// The key records of a profile. Each entry keeps the byte image of the NDIS
// record the adapter is sent (little-endian, as the driver reads it) and how
// the key was entered. The layouts below are the only place the offsets live.
#pragma once
#include "platform/ByteOrder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// NDIS_802_11_WEP with a fixed key-material area.
struct NdisWepLayout {
    static constexpr std::size_t LengthAt = 0;
    static constexpr std::size_t KeyIndexAt = 4;
    static constexpr std::size_t KeyLengthAt = 8;
    static constexpr std::size_t KeyMaterialAt = 12;
    static constexpr std::size_t KeyMaterialSize = 36;
    static constexpr std::size_t Size = KeyMaterialAt + KeyMaterialSize;
    // Length member of every entry: the whole record.
    static constexpr std::uint32_t ResetLength = Size;
};

// NDIS_802_11_KEY packed on 4 bytes with a fixed key-material area.
struct NdisKeyLayout {
    static constexpr std::size_t LengthAt = 0;
    static constexpr std::size_t KeyIndexAt = 4;
    static constexpr std::size_t KeyLengthAt = 8;
    static constexpr std::size_t BssidAt = 12;
    static constexpr std::size_t BssidSize = 6;
    static constexpr std::size_t KeyRscAt = 20; // after 2 bytes of padding
    static constexpr std::size_t KeyMaterialAt = 28;
    static constexpr std::size_t KeyMaterialSize = 44;
    static constexpr std::size_t Size = KeyMaterialAt + KeyMaterialSize;
    // Length member at reset: 26 plus the length of a key that is not there.
    static constexpr std::uint32_t ResetLength = 26;
};

// Bit 31 of KeyIndex marks the transmit (default) key.
inline constexpr std::uint32_t kTransmitKeyBit = 0x80000000u;
// KeyType of a key entered as hexadecimal digits; any other value means characters.
inline constexpr std::int32_t kKeyTypeHex = 0;
inline constexpr std::int32_t kKeyTypeCharacters = 1;

// 40, 104, 128 and 232 bits.
bool IsValidKeyBits(std::int64_t bits);

// The key bits a text stands for: 4 per hexadecimal digit, 8 per character.
std::size_t KeyTextBits(std::int32_t keyType, const std::string& text);

// The key bytes of a text: digit pairs (high nibble first, any other character
// counting as 0) for kKeyTypeHex, the characters themselves otherwise.
std::string KeyBytesFromText(std::int32_t keyType, const std::string& text);

// The key as entered: two upper-case digits per byte for kKeyTypeHex, the
// bytes themselves otherwise.
std::string KeyTextFromBytes(std::int32_t keyType, const std::string& bytes);

// Layouts that address a network (BSSID) and count received frames (KeyRSC).
template <typename Layout>
concept HasBssidAndRsc = requires {
    Layout::BssidAt;
    Layout::KeyRscAt;
};

template <typename Layout>
class KeyRecord {
public:
    using Image = std::array<std::uint8_t, Layout::Size>;

    std::uint32_t Length() const { return Get(Layout::LengthAt); }
    std::uint32_t KeyIndex() const { return Get(Layout::KeyIndexAt); }
    std::uint32_t KeyLength() const { return Get(Layout::KeyLengthAt); }
    std::int32_t KeyType() const { return keyType_; }
    bool IsTransmitKey() const { return (KeyIndex() & kTransmitKeyBit) != 0; }
    // A key is defined when its length is a valid key size.
    bool IsDefined() const { return IsValidKeyBits(std::int64_t{KeyLength()} * 8); }
    const Image& Bytes() const { return image_; }

    void SetTransmitKey(bool transmit)
    {
        const std::uint32_t entry = KeyIndex() & ~kTransmitKeyBit;
        Put(Layout::KeyIndexAt, transmit ? entry | kTransmitKeyBit : entry);
    }

    // The KeyLength key bytes.
    std::string Key() const
    {
        const auto* material = image_.data() + Layout::KeyMaterialAt;
        return std::string(material, material + std::min<std::size_t>(KeyLength(), Layout::KeyMaterialSize));
    }

    std::string KeyText() const { return KeyTextFromBytes(keyType_, Key()); }

    // Entry number `entry`, no key, entered as digits.
    void Reset(std::uint32_t entry)
    {
        image_.fill(0);
        Put(Layout::LengthAt, Layout::ResetLength);
        Put(Layout::KeyIndexAt, entry);
        keyType_ = kKeyTypeHex;
        if constexpr (HasBssidAndRsc<Layout>)
            std::fill_n(image_.begin() + Layout::BssidAt, Layout::BssidSize, std::uint8_t{0xFF});
    }

    // Stores the key a text stands for; an empty text leaves no key. False,
    // with nothing changed, when the size is neither valid nor 0.
    bool SetKeyText(std::int32_t keyType, const std::string& text)
    {
        const std::size_t bits = KeyTextBits(keyType, text);
        if (bits != 0 && !IsValidKeyBits(bits))
            return false;
        SetKey(keyType, KeyBytesFromText(keyType, text));
        return true;
    }

    // Stores key bytes as they are; the caller keeps them within the material area.
    void SetKey(std::int32_t keyType, const std::string& key)
    {
        const std::size_t length = std::min(key.size(), Layout::KeyMaterialSize);
        auto* material = image_.data() + Layout::KeyMaterialAt;
        std::fill_n(material, Layout::KeyMaterialSize, std::uint8_t{0});
        std::copy_n(key.begin(), length, material);
        Put(Layout::KeyLengthAt, static_cast<std::uint32_t>(length));
        keyType_ = keyType;
    }

    auto Bssid() const requires HasBssidAndRsc<Layout>
    {
        std::array<std::uint8_t, Layout::BssidSize> bssid{};
        std::copy_n(image_.begin() + Layout::BssidAt, bssid.size(), bssid.begin());
        return bssid;
    }
    std::uint64_t KeyRsc() const requires HasBssidAndRsc<Layout> { return ReadLe64(image_.data() + Layout::KeyRscAt); }

private:
    std::uint32_t Get(std::size_t at) const { return ReadLe32(image_.data() + at); }
    void Put(std::size_t at, std::uint32_t value) { WriteLe32(image_.data() + at, value); }

    Image image_{};
    std::int32_t keyType_ = kKeyTypeHex;
};

using WepKeyEntry = KeyRecord<NdisWepLayout>;
using WpaKeyEntry = KeyRecord<NdisKeyLayout>;
