/*
 * Implements the Clock interface on Qt. Each timer is a QTimer parented to a private QObject and
 * stored in a map keyed by owner pointer and id, so setting a key again replaces its timer.
 * Timeouts go through Fire, which checks the map before calling back. Every removal goes through
 * Drop, which stops the QTimer and defers its deletion.
 */
#include "ui/QtClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <thread>

QtClock::QtClock() : start_(std::chrono::steady_clock::now()) {}

QtClock::~QtClock() = default;

std::uint32_t QtClock::TickCount()
{
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    // Milliseconds since the clock was made, cut to 32 bits, so the count wraps to zero after
    // about 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void QtClock::Sleep(std::uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void QtClock::SetTimer(const void* owner, std::uint32_t id, std::uint32_t intervalMs, Callback callback, Repeat repeat)
{
    KillTimer(owner, id);
    const Key key{owner, id};
    auto* timer = new QTimer(&owner_);
    timer->setSingleShot(repeat == Repeat::OneShot);
    timer->setTimerType(Qt::CoarseTimer);
    QObject::connect(timer, &QTimer::timeout, [this, key, timer] { Fire(key, timer); });
    timers_[key] = Entry{timer, std::move(callback), repeat};
    timer->start(static_cast<int>(intervalMs));
}

void QtClock::KillTimer(const void* owner, std::uint32_t id)
{
    const auto found = timers_.find({owner, id});
    if (found != timers_.end())
        Drop(found);
}

void QtClock::KillTimers(const void* owner)
{
    // Keys sort by owner and then by id, so id 0 is the first possible key of an owner and all its
    // entries follow in one run.
    auto entry = timers_.lower_bound({owner, 0});
    while (entry != timers_.end() && entry->first.first == owner)
        Drop(entry++);
}

// The callback may set or kill timers, its own included: it runs on a copy.
void QtClock::Fire(const Key& key, const QTimer* timer)
{
    const auto found = timers_.find(key);
    // A timeout from a QTimer that no longer owns this key, because the key was set again, finds a
    // different timer here and is ignored.
    if (found == timers_.end() || found->second.timer != timer)
        return;
    const Callback callback = found->second.callback;
    if (found->second.repeat == Repeat::OneShot)
        Drop(found);
    callback();
}

// A timer may be dropped from inside its own timeout: it is deleted later.
void QtClock::Drop(std::map<Key, Entry>::iterator entry)
{
    entry->second.timer->stop();
    entry->second.timer->deleteLater();
    timers_.erase(entry);
}

bool QtClock::RunUntil(const std::function<bool()>& done, std::uint32_t timeoutMs)
{
    const QDeadlineTimer deadline(static_cast<qint64>(timeoutMs));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, static_cast<int>(deadline.remainingTime()));
    }
    return true;
}
