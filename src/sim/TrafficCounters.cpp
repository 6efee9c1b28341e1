/*
 * Every counter is worked out on demand from the link time added so far and the scenario's rates.
 * Only milliseconds are stored, so Clear resets all the counters together. StatisticsBlock writes
 * them as little-endian 64-bit values at the layout's offsets. Frames and retries follow from
 * bytes, and both error counters share one rate per minute.
 */
#include "sim/TrafficCounters.h"

#include "platform/ByteOrder.h"
#include "sim/Mx10Layouts.h"

namespace sim {

namespace {

constexpr std::uint64_t kMillisecondsPerSecond = 1000;
constexpr std::uint64_t kMillisecondsPerMinute = 60000;
// 100 TU of 1024 microseconds.
constexpr std::uint64_t kBeaconMicroseconds = 102400;

} // namespace

// Whole periods and the rest apart, so long links at high rates do not overflow.
std::uint64_t TrafficCounters::Accrued(std::uint64_t rate, std::uint64_t periodMilliseconds) const
{
    // Example: 2500 ms at 1000 per second gives 2500/1000*1000 = 2000 plus 500*1000/1000 = 500, so
    // 2500. The remainder part never exceeds the period times the rate.
    return linkMilliseconds_ / periodMilliseconds * rate + linkMilliseconds_ % periodMilliseconds * rate / periodMilliseconds;
}

std::uint64_t TrafficCounters::BytesTransmitted() const { return Accrued(rates_.txBytesPerSecond, kMillisecondsPerSecond); }

std::uint64_t TrafficCounters::BytesReceived() const { return Accrued(rates_.rxBytesPerSecond, kMillisecondsPerSecond); }

std::uint64_t TrafficCounters::Errors() const { return Accrued(rates_.errorsPerMinute, kMillisecondsPerMinute); }

// Milliseconds are turned into microseconds before dividing, and the result truncates. For
// example, 1024 ms gives 1024000/102400 = 10 beacons.
std::uint64_t TrafficCounters::Beacons() const { return linkMilliseconds_ * 1000 / kBeaconMicroseconds; }

std::vector<std::uint8_t> TrafficCounters::StatisticsBlock() const
{
    using S = StatisticsBlockLayout;
    std::vector<std::uint8_t> block(S::Size);
    const auto put = [&block](std::size_t at, std::uint64_t value) { WriteLe64(block.data() + at, value); };
    put(S::FramesTransmittedAt, FramesTransmitted());
    put(S::FramesReceivedAt, FramesReceived());
    put(S::BytesTransmittedAt, BytesTransmitted());
    // Example: 25 frames sent gives 2 retries.
    put(S::TransmitRetriesAt, FramesTransmitted() / kFramesPerRetry);
    // Transmit and receive errors are always the same number.
    put(S::TransmitErrorsAt, TransmitErrors());
    put(S::BytesReceivedAt, BytesReceived());
    put(S::BeaconsReceivedAt, Beacons());
    put(S::ReceiveErrorsAt, ReceiveErrors());
    return block;
}

} // namespace sim
