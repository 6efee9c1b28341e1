// The frames that carry NDIS requests between the request library and the
// driver process over a Unix domain socket: one request, one reply.
//
// Request: magic 'RX4Q', request type, OID, buffer length, buffer bytes.
// Reply:   magic 'RX4A', NDIS status, bytes written, bytes needed, data length, data.
// All numbers are 32-bit little-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ndiswire {

constexpr std::uint32_t RequestMagic = 0x51345852; // "RX4Q"
constexpr std::uint32_t ReplyMagic = 0x41345852;   // "RX4A"
constexpr std::uint32_t MaxBuffer = 1u << 20;      // larger frames are refused
constexpr std::size_t RequestHeaderSize = 16;
constexpr std::size_t ReplyHeaderSize = 20;

constexpr std::uint32_t QueryInformation = 0;
constexpr std::uint32_t SetInformation = 1;

struct Request {
    std::uint32_t type = QueryInformation;
    std::uint32_t oid = 0;
    std::vector<std::uint8_t> buffer; // as the caller passed it (query: its capacity)
};

struct Reply {
    std::uint32_t status = 0;
    std::uint32_t bytesWritten = 0;
    std::uint32_t bytesNeeded = 0;
    std::vector<std::uint8_t> data; // what a query wrote, at most the buffer length
};

enum class Decode { Complete, NeedMore, Invalid };

std::vector<std::uint8_t> Encode(const Request& request);
std::vector<std::uint8_t> Encode(const Reply& reply);
// Decodes one frame from the front of bytes; consumed tells how many bytes it took.
Decode DecodeRequest(const std::uint8_t* bytes, std::size_t size, Request& request, std::size_t& consumed);
Decode DecodeReply(const std::uint8_t* bytes, std::size_t size, Reply& reply, std::size_t& consumed);

// The socket an adapter is served on: run/<adapter>.sock under the machine
// root, from the adapter's name without any "\Device\" prefix, characters
// other than letters, digits and {}-_. replaced by '_'.
std::filesystem::path AdapterSocketPath(const std::string& adapterName);

} // namespace ndiswire
