// The program's clock on the Qt event loop: each owner and id has its own
// QTimer, the tick count comes from the monotonic clock, Sleep really sleeps.
#pragma once
#include "platform/Clock.h"

#include <QObject>

#include <chrono>
#include <map>
#include <memory>
#include <utility>

class QTimer;

class QtClock : public Clock {
public:
    QtClock();
    ~QtClock() override;

    std::uint32_t TickCount() override;
    void Sleep(std::uint32_t milliseconds) override;
    void SetTimer(const void* owner, std::uint32_t id, std::uint32_t intervalMs, Callback callback,
                  Repeat repeat = Repeat::Periodic) override;
    void KillTimer(const void* owner, std::uint32_t id) override;
    void KillTimers(const void* owner) override;
    // Runs the event loop (timers included) until done() or the time is up.
    bool RunUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) override;

private:
    using Key = std::pair<const void*, std::uint32_t>;
    struct Entry {
        QTimer* timer;
        Callback callback;
        Repeat repeat;
    };
    void Fire(const Key& key, const QTimer* timer);
    void Drop(std::map<Key, Entry>::iterator entry);

    std::chrono::steady_clock::time_point start_;
    QObject owner_; // parent of the timers: none outlives the clock
    std::map<Key, Entry> timers_;
};
