/*
 * Turns encoded records and statuses into ndiswire::Reply values under the NDIS size rules. Every
 * query answer passes through Answer, which either returns the data or fails with the size needed.
 */
#include "sim/NdisReplies.h"

#include "platform/ByteOrder.h"
#include "platform/NdisStatus.h"

namespace sim {

namespace {

using Bytes = std::vector<std::uint8_t>;
using ndiswire::Reply;

// A query's answer: the data when it fits the caller's buffer, else the
// given failure with the size it needs.
Reply Answer(Bytes data, std::size_t capacity, std::uint32_t tooShort)
{
    const auto size = static_cast<std::uint32_t>(data.size());
    // On a short buffer the reply carries the failure and the full size needed, with no data.
    if (capacity < data.size())
        return Status(tooShort, size);
    Reply reply;
    reply.bytesWritten = size;
    reply.data = std::move(data);
    return reply;
}

} // namespace

Bytes Le32(std::uint32_t value)
{
    Bytes bytes(4);
    WriteLe32(bytes.data(), value);
    return bytes;
}

Reply Status(std::uint32_t status, std::uint32_t bytesNeeded)
{
    Reply reply;
    reply.status = status;
    reply.bytesNeeded = bytesNeeded;
    return reply;
}

Reply AnswerFixed(Bytes data, std::size_t capacity) { return Answer(std::move(data), capacity, NDIS_STATUS_INVALID_LENGTH); }

Reply AnswerVariable(Bytes data, std::size_t capacity) { return Answer(std::move(data), capacity, NDIS_STATUS_BUFFER_TOO_SHORT); }

Reply AnswerVariable(std::size_t size, std::size_t capacity, const std::function<Bytes()>& encode)
{
    // The size is checked before encode runs, so a short buffer never pays for encoding. The
    // encoded bytes are checked again against capacity.
    if (capacity < size)
        return Status(NDIS_STATUS_BUFFER_TOO_SHORT, static_cast<std::uint32_t>(size));
    return AnswerVariable(encode(), capacity);
}

Reply AnswerCounter(std::uint64_t value, std::size_t capacity)
{
    // A capacity below 4 fails asking for 8. Capacities 4 to 7 get the low 32 bits, so capacity 6
    // writes 4 bytes. A capacity of 8 or more gets all 64 bits. bytesNeeded is 8 in every case.
    if (capacity < 4)
        return Status(NDIS_STATUS_INVALID_LENGTH, 8);
    Bytes bytes(capacity >= 8 ? 8 : 4);
    if (bytes.size() == 8)
        WriteLe64(bytes.data(), value);
    else
        WriteLe32(bytes.data(), static_cast<std::uint32_t>(value));
    Reply reply = AnswerFixed(std::move(bytes), capacity);
    reply.bytesNeeded = 8;
    return reply;
}

Reply Accepted(std::size_t bytesRead)
{
    Reply reply;
    reply.bytesWritten = static_cast<std::uint32_t>(bytesRead);
    return reply;
}

Reply WrongLength(std::size_t needed) { return Status(NDIS_STATUS_INVALID_LENGTH, static_cast<std::uint32_t>(needed)); }

} // namespace sim
