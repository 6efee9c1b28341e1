// Time as the program sees it: the tick count, Sleep, and window-style timers
// named by an owner and an id (setting a timer again replaces it). The program
// runs on a real clock; tests run a virtual one that they advance by hand.
#pragma once
#include <cstdint>
#include <functional>

class Clock {
public:
    enum class Repeat { Periodic, OneShot };
    using Callback = std::function<void()>;

    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start, wrapping at 2^32.
    virtual std::uint32_t TickCount() = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
    virtual void SetTimer(const void* owner, std::uint32_t id, std::uint32_t intervalMs, Callback callback,
                          Repeat repeat = Repeat::Periodic) = 0;
    virtual void KillTimer(const void* owner, std::uint32_t id) = 0;
    // Kills every timer of an owner (an object going away).
    virtual void KillTimers(const void* owner) = 0;
    // Fires timers as they fall due until done() says so or timeoutMs passes;
    // true when done() said so. For the programs that wait for an outcome.
    virtual bool RunUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) = 0;

    // The process's clock; a system clock unless another was installed.
    static Clock& Current();
    // Installs a clock (nullptr: back to the system clock). The caller keeps ownership.
    static void Install(Clock* clock);
};
