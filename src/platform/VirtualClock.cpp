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
    while (const auto due = timers_.NextDue()) {
        if (*due > end)
            break;
        now_ = std::max(now_, *due);
        timers_.FireOne(now_);
    }
    now_ = end;
}
