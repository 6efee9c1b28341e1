// The driver's traffic counters: they grow with the time the station spends
// associated, at the scenario's rates, and start again from zero when the
// driver does. Whole frames of kBytesPerFrame bytes; a beacon every 100 TU.
#pragma once
#include "sim/Scenario.h"

#include <cstdint>
#include <vector>

namespace sim {

class TrafficCounters {
public:
    static constexpr std::uint64_t kBytesPerFrame = 500;
    // One retry for this many frames sent.
    static constexpr std::uint64_t kFramesPerRetry = 10;

    explicit TrafficCounters(const TrafficRates& rates) : rates_(rates) {}

    void AddLinkTime(std::uint64_t milliseconds) { linkMilliseconds_ += milliseconds; }
    void Clear() { linkMilliseconds_ = 0; }

    std::uint64_t BytesTransmitted() const;
    std::uint64_t BytesReceived() const;
    std::uint64_t FramesTransmitted() const { return BytesTransmitted() / kBytesPerFrame; }
    std::uint64_t FramesReceived() const { return BytesReceived() / kBytesPerFrame; }
    std::uint64_t TransmitErrors() const { return Errors(); }
    std::uint64_t ReceiveErrors() const { return Errors(); }

    // The private statistics block: 64-bit counters at their offsets.
    std::vector<std::uint8_t> StatisticsBlock() const;

private:
    // What a rate per period adds up to over the link time.
    std::uint64_t Accrued(std::uint64_t rate, std::uint64_t periodMilliseconds) const;
    std::uint64_t Errors() const;
    std::uint64_t Beacons() const;

    TrafficRates rates_;
    std::uint64_t linkMilliseconds_ = 0;
};

} // namespace sim
