/*
 * Test clock whose time moves only through Sleep and Advance, with timers fired at their due
 * times.
 */
#include "platform/VirtualClock.h"

#include <algorithm>

void VirtualClock::SetTimer(const void* owner, std::uint32_t id, std::uint32_t intervalMs, Callback callback,
                            Repeat repeat)
{
    timers_.Set(owner, id, now_, intervalMs, std::move(callback), repeat);
}

void VirtualClock::Advance(std::uint64_t milliseconds)
{
    const std::uint64_t end = now_ + milliseconds;
    // With a periodic 100 ms timer set at 0, Advance(250) fires it at 100 and 200, then leaves the
    // time at 250.
    while (const auto due = timers_.NextDue()) {
        if (*due > end)
            break;
        // A timer already overdue, for example after a Sleep, fires at the current time, so time
        // never goes back.
        now_ = std::max(now_, *due);
        timers_.FireOne(now_);
    }
    now_ = end;
}

bool VirtualClock::RunUntil(const std::function<bool()>& done, std::uint32_t timeoutMs)
{
    const std::uint64_t end = now_ + timeoutMs;
    while (!done()) {
        if (now_ >= end)
            return false;
        // Jumps straight to the next due timer, or to the end if none comes sooner.
        Advance(std::min(end, std::max(now_, timers_.NextDue().value_or(end))) - now_);
    }
    return true;
}
