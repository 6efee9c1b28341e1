// The timers of a clock: what is due when, fired in due order. A callback may
// set or kill timers, its own included.
#pragma once
#include "platform/Clock.h"

#include <cstdint>
#include <optional>
#include <vector>

class TimerQueue {
public:
    void Set(const void* owner, std::uint32_t id, std::uint64_t now, std::uint32_t intervalMs, Clock::Callback callback,
             Clock::Repeat repeat);
    void Kill(const void* owner, std::uint32_t id);
    void KillAll(const void* owner);
    // When the earliest timer is due, if any.
    std::optional<std::uint64_t> NextDue() const;
    // Fires the earliest timer due at or before now and re-arms or drops it;
    // false when none is due. Its due time is reported through firedAt.
    bool FireOne(std::uint64_t now, std::uint64_t* firedAt = nullptr);
    bool Has(const void* owner, std::uint32_t id) const;

private:
    struct Timer {
        const void* owner;
        std::uint32_t id;
        std::uint32_t interval;
        std::uint64_t due;
        Clock::Repeat repeat;
        Clock::Callback callback;
        std::uint64_t order; // set order: timers due together fire in it
    };
    std::vector<Timer> timers_;
    std::uint64_t nextOrder_ = 0;
};
