// A clock for tests: time stands still until Advance moves it, firing every
// timer that falls due on the way, each at its own due time. No real waiting.
#pragma once
#include "platform/Clock.h"
#include "platform/TimerQueue.h"

class VirtualClock : public Clock {
public:
    explicit VirtualClock(std::uint64_t start = 0) : now_(start) {}

    std::uint32_t TickCount() override { return static_cast<std::uint32_t>(now_); }
    // Moves time on without firing timers: a sleeping thread handles no messages.
    void Sleep(std::uint32_t milliseconds) override { now_ += milliseconds; }
    void SetTimer(const void* owner, std::uint32_t id, std::uint32_t intervalMs, Callback callback,
                  Repeat repeat = Repeat::Periodic) override;
    void KillTimer(const void* owner, std::uint32_t id) override { timers_.Kill(owner, id); }
    void KillTimers(const void* owner) override { timers_.KillAll(owner); }
    // Moves time from one due timer to the next until done() or the time is up.
    bool RunUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) override;

    // Moves time on by milliseconds, firing what falls due in order.
    void Advance(std::uint64_t milliseconds);
    bool HasTimer(const void* owner, std::uint32_t id) const { return timers_.Has(owner, id); }
    std::uint64_t Now() const { return now_; }

private:
    std::uint64_t now_;
    TimerQueue timers_;
};

// Installs a virtual clock for the life of a scope.
class ScopedVirtualClock : public VirtualClock {
public:
    explicit ScopedVirtualClock(std::uint64_t start = 0) : VirtualClock(start) { Clock::Install(this); }
    ~ScopedVirtualClock() override { Clock::Install(nullptr); }
};
