// The real clock: a monotonic tick count, real sleeps, and timers fired by a
// simple loop for the programs without a window (the window program drives
// its timers from its own event loop).
#pragma once
#include "platform/Clock.h"
#include "platform/TimerQueue.h"

#include <functional>

class SystemClock : public Clock {
public:
    std::uint32_t TickCount() override;
    void Sleep(std::uint32_t milliseconds) override;
    void SetTimer(const void* owner, std::uint32_t id, std::uint32_t intervalMs, Callback callback,
                  Repeat repeat = Repeat::Periodic) override;
    void KillTimer(const void* owner, std::uint32_t id) override { timers_.Kill(owner, id); }
    void KillTimers(const void* owner) override { timers_.KillAll(owner); }

    // The process's system clock (the one Clock::Current() answers unless another is installed).
    static SystemClock& Instance();
    bool RunUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) override;

private:
    std::uint64_t Now() const;
    TimerQueue timers_;
};
