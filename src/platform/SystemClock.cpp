/*
 * Real-time Clock: Now is steady_clock in milliseconds, and TickCount keeps its low 32 bits.
 * Timers live in a TimerQueue and fire only inside RunUntil, on the calling thread. Clock::Current
 * answers an installed clock, or else this one.
 */
#include "platform/SystemClock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Granularity of RunUntil's checks of done() while no timer is due.
constexpr std::uint64_t PollMs = 10;

SystemClock systemClock;
Clock* installed = nullptr;

} // namespace

// Installing nullptr restores the system clock.
Clock& Clock::Current() { return installed ? *installed : systemClock; }

SystemClock& SystemClock::Instance() { return systemClock; }

void Clock::Install(Clock* clock) { installed = clock; }

std::uint64_t SystemClock::Now() const
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The value wraps every 2^32 ms, about 49.7 days.
std::uint32_t SystemClock::TickCount() { return static_cast<std::uint32_t>(Now()); }

void SystemClock::Sleep(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SystemClock::SetTimer(const void* owner, std::uint32_t id, std::uint32_t intervalMs, Callback callback,
                           Repeat repeat)
{
    timers_.Set(owner, id, Now(), intervalMs, std::move(callback), repeat);
}

bool SystemClock::RunUntil(const std::function<bool()>& done, std::uint32_t timeoutMs)
{
    const std::uint64_t end = Now() + timeoutMs;
    while (!done()) {
        const std::uint64_t now = Now();
        if (now >= end)
            return false;
        // Only one timer fires per pass, so done() is checked again after each callback.
        if (timers_.FireOne(now))
            continue;
        // Sleeps until the end, the next timer or the next poll, whichever comes first. With now
        // 1000, end 1500 and a timer due at 1004, it sleeps 4 ms.
        const std::uint64_t wake = std::min({end, timers_.NextDue().value_or(end), now + PollMs});
        std::this_thread::sleep_for(std::chrono::milliseconds(wake - now));
    }
    return true;
}
