// Traffic figures of an adapter between monitor ticks: the last counter
// totals and their change since the sample before, 64-bit byte totals, and a
// short ring of transmit and receive rates that the models record.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// One figure for each direction.
template <typename T>
struct TrafficPair {
    T transmit{};
    T receive{};
};

class CNICThroughput {
public:
    static constexpr std::uint32_t MaxCapacity = 100;

    virtual ~CNICThroughput() = default;

    // Takes one sample from the adapter; the component alone has nothing to sample.
    virtual bool Sample() { return false; }
    // Moves to the next history slot (back to 0 at the capacity) and stores the rates there.
    virtual void Record(std::int32_t transmit, std::int32_t receive);

    // Stores new counter totals; the deltas are the change from the previous
    // totals, modulo 2^32, so a counter that wrapped still gives its step.
    void SetTotals(std::uint32_t transmit, std::uint32_t receive);
    TrafficPair<std::uint32_t> GetDeltas() const { return deltas_; }
    TrafficPair<std::uint32_t> GetTotals() const { return totals_; }
    // The rates at the current history position.
    TrafficPair<std::int32_t> GetLatest() const { return {transmitHistory_[position_], receiveHistory_[position_]}; }

    // Copies the history in time order: the slots from start onwards, going
    // round at the capacity, up to and including the current position, as
    // many as destination holds. start = Position() + 1 (mod Capacity())
    // gives the whole ring oldest first. A start at or past the capacity
    // copies nothing. Returns the number of values copied.
    std::size_t CopyTransmitHistory(std::uint32_t start, std::span<std::int32_t> destination) const;
    std::size_t CopyReceiveHistory(std::uint32_t start, std::span<std::int32_t> destination) const;

    // 1..MaxCapacity; resets the position to 0. Refuses any other value.
    bool SetCapacity(std::uint32_t capacity);
    std::uint32_t Capacity() const { return capacity_; }
    std::uint32_t Position() const { return position_; }

    // Byte totals, filled by the models that read byte counters.
    TrafficPair<std::uint64_t> GetByteTotals() const { return byteTotals_; }
    void SetByteTotals(std::uint64_t transmit, std::uint64_t receive) { byteTotals_ = {transmit, receive}; }

    // Counters a model keeps for the statistics page.
    using ModelCounters = std::array<std::uint64_t, 12>;
    const ModelCounters& GetModelCounters() const { return modelCounters_; }
    void SetModelCounters(const ModelCounters& counters) { modelCounters_ = counters; }

private:
    using History = std::array<std::int32_t, MaxCapacity>;

    std::size_t CopyHistory(const History& history, std::uint32_t start, std::span<std::int32_t> destination) const;

    std::uint32_t capacity_ = MaxCapacity;
    std::uint32_t position_ = 0;
    History transmitHistory_{};
    History receiveHistory_{};
    TrafficPair<std::uint32_t> totals_;
    TrafficPair<std::uint32_t> deltas_;
    TrafficPair<std::uint64_t> byteTotals_;
    ModelCounters modelCounters_{};
};
