// Timers on the virtual clock (the order, re-arming and replacing rules the
// monitor and connect timers rely on), the system clock's loop, the host OS class.
#include "platform/HostOs.h"
#include "platform/SystemClock.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Tests VirtualClock timers keyed by owner pointer and id: periodic and one-shot firing,
// replacement when the same key is set again, and killing or setting timers from inside a
// callback. It also checks that Sleep moves time without firing, that SystemClock::RunUntil stops
// once its predicate holds or its bound runs out, and that HostOs takes its class from the
// RX40_HOST_OS variable.
TEST(VirtualClockTest, PeriodicTimersFireAtEachDueTimeInOrder)
{
    VirtualClock clock(1000);
    std::vector<std::string> fired;
    const int owner = 0;
    clock.SetTimer(&owner, 1, 1000, [&] { fired.push_back("moni@" + std::to_string(clock.Now())); });
    clock.SetTimer(&owner, 2, 2500, [&] { fired.push_back("scan@" + std::to_string(clock.Now())); });
    clock.Advance(3000);
    // Periods count from when each timer was set, at 1000: the 1000 timer fires at 2000, 3000 and
    // 4000, the 2500 timer fires at 3500, and firings from different timers come out in due-time
    // order.
    EXPECT_EQ((std::vector<std::string>{"moni@2000", "moni@3000", "scan@3500", "moni@4000"}), fired);
    EXPECT_EQ(4000u, clock.TickCount());
}

TEST(VirtualClockTest, OneShotFiresOnceAndSettingAgainReplaces)
{
    VirtualClock clock;
    int shots = 0;
    const int owner = 0;
    clock.SetTimer(&owner, 7, 5500, [&] { ++shots; }, Clock::Repeat::OneShot);
    clock.Advance(5000);
    // Same owner and id, so the first one-shot, due at 5500, never fires; the new one counts from
    // 5000 and fires at 6000.
    clock.SetTimer(&owner, 7, 1000, [&] { shots += 10; }, Clock::Repeat::OneShot); // restarts it
    clock.Advance(999);
    EXPECT_EQ(0, shots);
    clock.Advance(1);
    EXPECT_EQ(10, shots);
    clock.Advance(10000);
    EXPECT_EQ(10, shots);
    EXPECT_FALSE(clock.HasTimer(&owner, 7));
}

TEST(VirtualClockTest, CallbacksMayKillAndSetTimers)
{
    VirtualClock clock;
    const int a = 0, b = 0;
    int ticks = 0;
    // Fires at 100, 200 and 300, then kills itself; b's timer kills all of b's timers at its first
    // firing, at 150.
    clock.SetTimer(&a, 1, 100, [&] {
        if (++ticks == 3)
            clock.KillTimer(&a, 1);
    });
    clock.SetTimer(&b, 1, 150, [&] { clock.KillTimers(&b); });
    clock.Advance(1000);
    EXPECT_EQ(3, ticks);
    EXPECT_FALSE(clock.HasTimer(&a, 1));
    EXPECT_FALSE(clock.HasTimer(&b, 1));
}

TEST(VirtualClockTest, SleepMovesTimeWithoutFiring)
{
    ScopedVirtualClock clock;
    int fired = 0;
    const int owner = 0;
    Clock::Current().SetTimer(&owner, 1, 100, [&] { ++fired; });
    Clock::Current().Sleep(250);
    EXPECT_EQ(0, fired);
    EXPECT_EQ(250u, Clock::Current().TickCount());
    clock.Advance(0);
    EXPECT_EQ(1, fired); // the overdue timer fires once, then goes on from now
    clock.Advance(100);
    EXPECT_EQ(2, fired);
}

TEST(SystemClockTest, RunUntilFiresTimersUntilDone)
{
    SystemClock clock;
    int fired = 0;
    const int owner = 0;
    clock.SetTimer(&owner, 1, 1, [&] { ++fired; });
    EXPECT_TRUE(clock.RunUntil([&] { return fired >= 2; }, 5000));
    EXPECT_FALSE(clock.RunUntil([] { return false; }, 0));
}

TEST(HostOsTest, ClassComesFromTheEnvironment)
{
    const struct {
        const char* value;
        HostOsClass expected;
        bool nt;
    } cases[] = {{nullptr, HostOsClass::WindowsXP, true},   {"98", HostOsClass::Windows98, false},
                 {"me", HostOsClass::WindowsMe, false},     {"NT4", HostOsClass::WindowsNT4, true},
                 {"2000", HostOsClass::Windows2000, true},  {"xp", HostOsClass::WindowsXP, true},
                 {"vista", HostOsClass::Other, false}};
    for (const auto& c : cases) {
        if (c.value)
            setenv("RX40_HOST_OS", c.value, 1);
        else
            unsetenv("RX40_HOST_OS");
        // Refresh re-reads the variable. An unset variable means XP, and an unknown value such as
        // "vista" means Other, outside the NT family.
        HostOs::Refresh();
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.expected, HostOs::Class()) << (c.value ? c.value : "unset");
        EXPECT_EQ(c.nt, HostOs::IsNtFamily());
        testing::internal::GetCapturedStderr();
    }
    // Leaves the variable unset and the class refreshed, so later tests see the default.
    unsetenv("RX40_HOST_OS");
    HostOs::Refresh();
}

} // namespace
