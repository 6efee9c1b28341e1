/*
 * Keeps timers in an unsorted vector and finds the earliest by a linear search on each call, with
 * timers due together taken in the order they were set. Setting a timer replaces any timer with
 * the same owner and id. FireOne updates the queue before running the callback, so a callback may
 * set or kill timers freely.
 */
#include "platform/TimerQueue.h"

#include <algorithm>

namespace {

// Ties on due time go to the timer set first. Two timers due at 500, set in orders 3 and 7, fire 3
// then 7.
template <typename T>
bool DueEarlier(const T& a, const T& b)
{
    return a.due < b.due || (a.due == b.due && a.order < b.order);
}

} // namespace

void TimerQueue::Set(const void* owner, std::uint32_t id, std::uint64_t now, std::uint32_t intervalMs,
                     Clock::Callback callback, Clock::Repeat repeat)
{
    // Removing first keeps each owner and id pair unique in the queue.
    Kill(owner, id);
    // A zero interval still waits for the next turn, as window timers do.
    const std::uint32_t interval = std::max<std::uint32_t>(intervalMs, 1);
    // With now 1000 and interval 0, the timer is due at 1001.
    timers_.push_back({owner, id, interval, now + interval, repeat, std::move(callback), nextOrder_++});
}

void TimerQueue::Kill(const void* owner, std::uint32_t id)
{
    std::erase_if(timers_, [&](const Timer& t) { return t.owner == owner && t.id == id; });
}

void TimerQueue::KillAll(const void* owner)
{
    std::erase_if(timers_, [&](const Timer& t) { return t.owner == owner; });
}

bool TimerQueue::Has(const void* owner, std::uint32_t id) const
{
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.owner == owner && t.id == id; });
}

std::optional<std::uint64_t> TimerQueue::NextDue() const
{
    if (timers_.empty())
        return std::nullopt;
    return std::min_element(timers_.begin(), timers_.end(), DueEarlier<Timer>)->due;
}

bool TimerQueue::FireOne(std::uint64_t now, std::uint64_t* firedAt)
{
    const auto earliest = std::min_element(timers_.begin(), timers_.end(), DueEarlier<Timer>);
    if (earliest == timers_.end() || earliest->due > now)
        return false;
    const std::uint64_t due = earliest->due;
    // A copy of the callback, because erasing the timer or the callback's own set or kill can
    // invalidate the earliest iterator.
    Clock::Callback callback = earliest->callback;
    if (earliest->repeat == Clock::Repeat::OneShot) {
        timers_.erase(earliest);
    } else {
        // A periodic timer that fell behind fires once and goes on from now, as window timers do.
        earliest->due = due + earliest->interval > now ? due + earliest->interval : now + earliest->interval;
    }
    if (firedAt)
        *firedAt = due;
    // By now the timer is already re-armed or removed, so the callback sees the queue as it will
    // stand.
    callback();
    return true;
}
