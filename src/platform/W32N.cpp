/*
 * Maps integer handles to shared endpoints under a mutex. Each request copies the caller's buffer
 * into a wire request, exchanges it, and copies the reply back, bounded by the caller's buffer
 * length. The handle table holds shared_ptrs, so closing a handle during a request leaves the
 * endpoint alive until that exchange ends.
 */
#include "platform/W32N.h"

#include "platform/ByteOrder.h"
#include "platform/NdisStatus.h"
#include "platform/NdisTransport.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace {

std::mutex adaptersMutex;
std::map<W32N_HANDLE, std::shared_ptr<NdisEndpoint>> adapters;
// Handles start at 0x100 and are never reused, so 0, which means failure, is never handed out.
W32N_HANDLE nextHandle = 0x100;

std::shared_ptr<NdisEndpoint> Find(W32N_HANDLE adapter)
{
    std::lock_guard lock(adaptersMutex);
    const auto found = adapters.find(adapter);
    return found == adapters.end() ? nullptr : found->second;
}

std::uint8_t* BufferOf(const std::uint8_t* record)
{
    // The record stores the buffer address as a little-endian 64-bit value.
    return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(ReadLe64(record + ndisrecord::BufferAddress)));
}

} // namespace

W32N_HANDLE W32N_OpenAdapterA(const char* adapterName)
{
    if (!adapterName || !*adapterName)
        return 0;
    std::unique_ptr<NdisEndpoint> endpoint = NdisConnector::Current().Connect(adapterName);
    if (!endpoint)
        return 0;
    std::lock_guard lock(adaptersMutex);
    const W32N_HANDLE handle = nextHandle++;
    adapters.emplace(handle, std::move(endpoint));
    return handle;
}

DWORD W32N_MakeNdisRequest(W32N_HANDLE adapter, std::uint8_t* record, OVERLAPPED*, DWORD)
{
    const std::shared_ptr<NdisEndpoint> endpoint = Find(adapter);
    if (!endpoint || !record)
        return NDIS_STATUS_FAILURE;
    ndiswire::Request request;
    request.type = ReadLe32(record + ndisrecord::RequestType);
    request.oid = ReadLe32(record + ndisrecord::Oid);
    std::uint8_t* buffer = BufferOf(record);
    // A null buffer counts as length 0, so nothing is sent or copied back.
    const std::uint32_t length = buffer ? ReadLe32(record + ndisrecord::BufferLength) : 0;
    request.buffer.assign(buffer, buffer + length);

    ndiswire::Reply reply;
    if (!endpoint->Exchange(request, reply))
        return W32N_NO_ANSWER;
    // The reply is clamped to the caller's length. A 12-byte reply into an 8-byte buffer copies 8
    // bytes and reports at most 8 written, and bytes needed passes through unchanged.
    const std::size_t copied = std::min<std::size_t>(reply.data.size(), length);
    std::copy_n(reply.data.begin(), copied, buffer);
    WriteLe32(record + ndisrecord::BytesWritten, std::min<std::uint32_t>(reply.bytesWritten, length));
    WriteLe32(record + ndisrecord::BytesNeeded, reply.bytesNeeded);
    // A non-success status is returned as it is, with 0 mapped to NDIS_STATUS_FAILURE so that a
    // failure never reads as success.
    return reply.status == NDIS_STATUS_SUCCESS ? 0 : (reply.status ? reply.status : NDIS_STATUS_FAILURE);
}

void W32N_CloseAdapter(W32N_HANDLE adapter)
{
    std::lock_guard lock(adaptersMutex);
    // Closing an unknown handle does nothing.
    adapters.erase(adapter);
}
