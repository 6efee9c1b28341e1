/*
 * Turns NDIS requests and replies into byte frames and back, and maps adapter names to socket
 * paths. Encode writes each header field as a 32-bit little-endian word, followed by the payload
 * length and the payload. DecodeRequest and DecodeReply parse one frame from the front of a buffer
 * and report how many bytes it took, so a caller keeps any rest for the next frame.
 * AdapterSocketPath places the socket in MachineRoot's run folder.
 */
#include "platform/NdisWire.h"

#include "platform/ByteOrder.h"
#include "platform/MachineRoot.h"

#include <cctype>

namespace ndiswire {

namespace {

// Writing through WriteLe32 gives the same bytes whatever the host byte order.
void Append32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    std::uint8_t bytes[4];
    WriteLe32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

} // namespace

std::vector<std::uint8_t> Encode(const Request& request)
{
    std::vector<std::uint8_t> frame;
    frame.reserve(RequestHeaderSize + request.buffer.size());
    Append32(frame, RequestMagic);
    Append32(frame, request.type);
    Append32(frame, request.oid);
    Append32(frame, static_cast<std::uint32_t>(request.buffer.size()));
    frame.insert(frame.end(), request.buffer.begin(), request.buffer.end());
    return frame;
}

std::vector<std::uint8_t> Encode(const Reply& reply)
{
    std::vector<std::uint8_t> frame;
    frame.reserve(ReplyHeaderSize + reply.data.size());
    Append32(frame, ReplyMagic);
    Append32(frame, reply.status);
    Append32(frame, reply.bytesWritten);
    Append32(frame, reply.bytesNeeded);
    Append32(frame, static_cast<std::uint32_t>(reply.data.size()));
    frame.insert(frame.end(), reply.data.begin(), reply.data.end());
    return frame;
}

Decode DecodeRequest(const std::uint8_t* bytes, std::size_t size, Request& request, std::size_t& consumed)
{
    // With fewer than 4 bytes the magic cannot be checked yet, so the result is NeedMore; from 4
    // bytes on, a wrong magic is rejected without waiting for the rest.
    if (size < RequestHeaderSize)
        return size >= 4 && ReadLe32(bytes) != RequestMagic ? Decode::Invalid : Decode::NeedMore;
    const std::uint32_t length = ReadLe32(bytes + 12);
    // The length is checked before waiting for the payload, so a frame announcing 0x200000 bytes
    // is Invalid at once instead of being buffered.
    if (ReadLe32(bytes) != RequestMagic || length > MaxBuffer)
        return Decode::Invalid;
    // Example: a 16-byte header announcing 8 bytes needs 24; with 20 available the result is
    // NeedMore.
    if (size < RequestHeaderSize + length)
        return Decode::NeedMore;
    request.type = ReadLe32(bytes + 4);
    request.oid = ReadLe32(bytes + 8);
    request.buffer.assign(bytes + RequestHeaderSize, bytes + RequestHeaderSize + length);
    // consumed and request change only on Complete.
    consumed = RequestHeaderSize + length;
    return Decode::Complete;
}

Decode DecodeReply(const std::uint8_t* bytes, std::size_t size, Reply& reply, std::size_t& consumed)
{
    if (size < ReplyHeaderSize)
        return size >= 4 && ReadLe32(bytes) != ReplyMagic ? Decode::Invalid : Decode::NeedMore;
    // The length sits at offset 16 because the reply header has one field more than the request
    // header.
    const std::uint32_t length = ReadLe32(bytes + 16);
    if (ReadLe32(bytes) != ReplyMagic || length > MaxBuffer)
        return Decode::Invalid;
    if (size < ReplyHeaderSize + length)
        return Decode::NeedMore;
    reply.status = ReadLe32(bytes + 4);
    reply.bytesWritten = ReadLe32(bytes + 8);
    reply.bytesNeeded = ReadLe32(bytes + 12);
    reply.data.assign(bytes + ReplyHeaderSize, bytes + ReplyHeaderSize + length);
    consumed = ReplyHeaderSize + length;
    return Decode::Complete;
}

std::filesystem::path AdapterSocketPath(const std::string& adapterName)
{
    static const std::string devicePrefix = "\\Device\\";
    // rfind(prefix, 0) == 0 tests for the prefix at the start: "\Device\{AB-12}" becomes
    // "{AB-12}", and "eth 0/1" becomes "eth_0_1".
    std::string name = adapterName.rfind(devicePrefix, 0) == 0 ? adapterName.substr(devicePrefix.size()) : adapterName;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '{' && c != '}' && c != '-' && c != '_' && c != '.')
            c = '_';
    // RunDirectory goes through MachineRoot::Path, which creates the root layout on first use.
    return MachineRoot::RunDirectory() / (name + ".sock");
}

} // namespace ndiswire
