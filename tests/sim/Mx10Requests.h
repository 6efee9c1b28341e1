// What the tests send to the MX-10's private requests, built at literal
// offsets: the configuration block with its WEP keys enciphered here (the
// cipher primitive with each 8-byte block read as two little-endian halves),
// and the driver parameters written into the adapter key as decimal text.
#pragma once
#include "MiniportHarness.h"

#include "profiles/Blowfish.h"
#include "profiles/CRegistry.h"

#include <cstdio>
#include <map>
#include <span>

namespace simtest {

constexpr std::uint32_t kRadioOid = 0xFF300000;
constexpr std::uint32_t kConfigurationOid = 0xFF300001;
constexpr std::uint32_t kStatusOid = 0xFF100004;
constexpr std::uint32_t kOutdoorOid = 0xFF100301;
constexpr std::uint32_t kCountryOid = 0xFF00001F;
constexpr std::uint32_t kStatisticsOid = 0xFF00001E;
constexpr std::uint32_t kBandInformationOid = 0xFF000019;

constexpr const char* kCardId = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";

// The key bytes zero-padded to whole 8-byte blocks and enciphered.
inline Bytes EncipherKey(const std::string& cardId, const std::string& key)
{
    const Blowfish cipher(std::span(reinterpret_cast<const std::uint8_t*>(cardId.data()), cardId.size()));
    Bytes bytes(key.begin(), key.end());
    bytes.resize((bytes.size() + 7) / 8 * 8);
    for (std::size_t at = 0; at < bytes.size(); at += 8) {
        std::uint32_t left = ReadLe32(bytes.data() + at);
        std::uint32_t right = ReadLe32(bytes.data() + at + 4);
        cipher.EncipherBlock(left, right);
        WriteLe32(bytes.data() + at, left);
        WriteLe32(bytes.data() + at + 4, right);
    }
    return bytes;
}

inline std::string HexDigits(const Bytes& bytes)
{
    std::string text;
    char pair[3];
    for (std::uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", byte);
        text += pair;
    }
    return text;
}

// A configuration block: infrastructure, every band, no security, until told otherwise.
class ConfigurationBlock {
public:
    explicit ConfigurationBlock(const std::string& name, std::uint32_t version = 6, std::size_t size = 508) : bytes_(size)
    {
        Word(0, version);
        std::copy(name.begin(), name.end(), bytes_.begin() + 41);
        Word(76, static_cast<std::uint32_t>(name.size()));
        Word(80, 1);
        Word(336, 2);
        Word(352, 0x1F);
    }
    ConfigurationBlock& AdHoc(std::uint32_t megahertz, std::uint32_t bandCode)
    {
        Word(80, 2);
        return Word(348, megahertz << 16 | bandCode);
    }
    ConfigurationBlock& NetBand(std::uint32_t bits) { return Word(352, bits); }
    // WEP with a key in a slot (0-3), enciphered under the card configuration id.
    ConfigurationBlock& Wep(std::size_t slot, const std::string& key, std::uint32_t defaultKey, const std::string& cardId = kCardId)
    {
        bytes_[88] = 1;
        Word(92, defaultKey);
        const Bytes enciphered = EncipherKey(cardId, key);
        std::copy(enciphered.begin(), enciphered.end(), bytes_.begin() + 96 + static_cast<std::ptrdiff_t>(16 * slot));
        Word(176 + 4 * slot, static_cast<std::uint32_t>(key.size()));
        Word(444, 1);
        return Word(448, 1);
    }
    // WPA with an authentication code (4 802.1X, 5 PSK) and a cipher code (3 AES, 5 TKIP).
    ConfigurationBlock& Wpa(std::uint32_t authentication, std::uint32_t cipher)
    {
        bytes_[88] = 1;
        Word(440, 1);
        Word(444, authentication);
        return Word(448, cipher);
    }
    ConfigurationBlock& Word(std::size_t at, std::uint32_t value)
    {
        WriteLe32(bytes_.data() + at, value);
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// Writes values into the adapter key: numbers as decimal text, as the host does.
inline void WriteAdapterValues(const std::map<std::string, std::string>& values)
{
    CRegistry key;
    key.SetRoot(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.Open(std::string("\\") + kAdapterKey, true));
    for (const auto& [name, value] : values)
        ASSERT_TRUE(key.WriteText(name, value)) << name;
}

// The station's side of the status block.
struct StatusView {
    explicit StatusView(Bytes bytes) : block(std::move(bytes)) {}
    bool Associated() const { return ReadLe32(block.data() + 140) != 0; }
    std::uint32_t Megahertz() const { return ReadLe32(block.data() + 132) & 0xFFFF; }
    std::uint32_t Flags() const { return ReadLe32(block.data() + 132) >> 16; }
    Bytes Bssid() const { return Bytes(block.begin() + 148, block.begin() + 154); }
    std::string Name() const { return std::string(reinterpret_cast<const char*>(block.data() + 154)); }
    bool AdHoc() const { return ReadLe32(block.data() + 192) != 0; }
    Bytes block;
};

} // namespace simtest
