/*
 * Implements the ring of rate samples and the counter totals. Record advances the position before
 * writing, so position_ indexes the newest sample.
 */
#include "adapter/CNICThroughput.h"

#include <algorithm>

void CNICThroughput::Record(std::int32_t transmit, std::int32_t receive)
{
    // With capacity 3 the positions run 1, 2, 0, 1, so the first Record after SetCapacity writes
    // slot 1, not slot 0.
    position_ = position_ + 1 >= capacity_ ? 0 : position_ + 1;
    transmitHistory_[position_] = transmit;
    receiveHistory_[position_] = receive;
}

void CNICThroughput::SetTotals(std::uint32_t transmit, std::uint32_t receive)
{
    // Unsigned subtraction wraps: a previous total of 0xFFFFFFF0 and a new one of 0x10 give a
    // delta of 0x20.
    deltas_ = {transmit - totals_.transmit, receive - totals_.receive};
    totals_ = {transmit, receive};
}

std::size_t CNICThroughput::CopyTransmitHistory(std::uint32_t start, std::span<std::int32_t> destination) const
{
    return CopyHistory(transmitHistory_, start, destination);
}

std::size_t CNICThroughput::CopyReceiveHistory(std::uint32_t start, std::span<std::int32_t> destination) const
{
    return CopyHistory(receiveHistory_, start, destination);
}

std::size_t CNICThroughput::CopyHistory(const History& history, std::uint32_t start,
                                        std::span<std::int32_t> destination) const
{
    if (start >= capacity_)
        return 0;
    // This counts the slots from start up to and including position_, going round. With capacity
    // 100 and position 5, start 6 gives 100 and start 5 gives 1.
    const std::size_t available = (position_ + capacity_ - start) % capacity_ + 1;
    const std::size_t count = std::min(available, destination.size());
    for (std::size_t i = 0; i < count; ++i)
        destination[i] = history[(start + i) % capacity_];
    return count;
}

bool CNICThroughput::SetCapacity(std::uint32_t capacity)
{
    if (capacity < 1 || capacity > MaxCapacity)
        return false;
    // Old samples stay in the arrays, but the position restarts at 0.
    capacity_ = capacity;
    position_ = 0;
    return true;
}
