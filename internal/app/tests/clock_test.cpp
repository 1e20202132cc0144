/*
 * Checks two kinds of clock that hand out the same timer handles: a manual one whose time moves
 * only when a test calls Advance, and a real one that runs callbacks on other threads. Manual
 * callbacks run inside Advance, so those tests read plain variables straight after it. The
 * real-clock tests share state through a mutex and condition variable, or through atomics, and
 * wait for it with a time limit.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/core/clock.h"

namespace app {
namespace {

using namespace std::chrono_literals;

TEST(ManualClockTest, FiresDueTimersInTimeOrderThenCreationOrder)
{
    ManualClock clock;
    std::vector<std::string> fired;
    auto t0 = clock.Now();
    // The callbacks record the time they see, which is their own due time and not the end of the
    // Advance: the 2500 ms one-shot reads 2500 while the clock is on its way to 3000. Two timers
    // are due at 2000 ms, and the repeating one goes first because it was created first.
    auto every = clock.Every(1s, [&] { fired.push_back("tick@" + std::to_string((clock.Now() - t0) / 1ms)); });
    clock.After(2500ms, [&] { fired.push_back("after@" + std::to_string((clock.Now() - t0) / 1ms)); });
    clock.After(2s, [&] { fired.push_back("tie@" + std::to_string((clock.Now() - t0) / 1ms)); });

    clock.Advance(3s);
    EXPECT_EQ(fired, (std::vector<std::string>{"tick@1000", "tick@2000", "tie@2000", "after@2500", "tick@3000"}));
    EXPECT_EQ(clock.Now() - t0, 3s);
    EXPECT_EQ(clock.Pending(), 1u) << "only the repeating timer is left";
    every->Stop();
    EXPECT_EQ(clock.Pending(), 0u);
}

TEST(ManualClockTest, CallbacksMayStopAndStartTimers)
{
    ManualClock clock;
    int ticks = 0;
    std::shared_ptr<Timer> countdown;
    // Captured by reference because the handle is assigned only after the lambda exists; a copy
    // would still be null.
    countdown = clock.Every(1s, [&] {
        if (++ticks == 3) {
            countdown->Stop();
            // Made at 3 s and due at 3.5 s, so it fires within the same Advance: 3 + 100 gives
            // 103.
            clock.After(500ms, [&] { ticks += 100; });
        }
    });
    clock.Advance(10s);
    EXPECT_EQ(ticks, 103) << "three ticks, then the one-shot made by the third";
    EXPECT_EQ(clock.Pending(), 0u);
}

TEST(ManualClockTest, NothingFiresBeforeItIsDue)
{
    ManualClock clock;
    int fired = 0;
    clock.After(500ms, [&] { ++fired; });
    clock.Advance(499ms);
    EXPECT_EQ(fired, 0);
    clock.Advance(1ms);
    EXPECT_EQ(fired, 1);
}

// Waits at most five seconds for `done`, without sleeping.
template <class Pred>
bool waitFor(std::mutex& mu, std::condition_variable& cv, Pred done)
{
    std::unique_lock lock(mu);
    return cv.wait_for(lock, 5s, done);
}

TEST(RealClockTest, TimersFireOnAnotherThreadAndStopEndsThem)
{
    auto clock = NewRealClock();
    std::mutex mu;
    std::condition_variable cv;
    std::thread::id firedOn;
    int ticks = 0;
    std::shared_ptr<Timer> ticker;
    // Held while the handle is stored: the first tick may come before Every
    // returns, and the callback reads the handle under the same lock.
    std::unique_lock starting(mu);
    ticker = clock->Every(1ms, [&] {
        std::lock_guard lock(mu);
        firedOn = std::this_thread::get_id();
        if (++ticks == 3) {
            // Stop has to return here without waiting for the running callback, which is this one.
            ticker->Stop();  // from its own callback
        }
        cv.notify_all();
    });
    starting.unlock();
    ASSERT_TRUE(waitFor(mu, cv, [&] { return ticks >= 3; }));
    EXPECT_NE(firedOn, std::this_thread::get_id());

    bool once = false;
    clock->After(1ms, [&] {
        std::lock_guard lock(mu);
        once = true;
        cv.notify_all();
    });
    ASSERT_TRUE(waitFor(mu, cv, [&] { return once; }));

    clock.reset();  // joins every timer thread
    EXPECT_EQ(ticks, 3);
}

TEST(RealClockTest, StopWaitsForARunningCallback)
{
    auto clock = NewRealClock();
    std::mutex mu;
    std::condition_variable cv;
    bool inside = false;
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    auto timer = clock->After(1ms, [&] {
        {
            std::lock_guard lock(mu);
            inside = true;
            cv.notify_all();
        }
        while (!release) {
            std::this_thread::yield();
        }
        finished = true;
    });
    ASSERT_TRUE(waitFor(mu, cv, [&] { return inside; }));

    std::atomic<bool> stopReturned{false};
    std::jthread stopper([&] {
        timer->Stop();
        stopReturned = true;
    });
    // Stop must still be waiting while the callback runs; if it did not wait
    // it would return well within these yields.
    for (int i = 0; i < 100000 && !stopReturned; ++i) {
        std::this_thread::yield();
    }
    // EXPECT rather than ASSERT: leaving the test here would skip the release, and the callback
    // would spin forever.
    EXPECT_FALSE(stopReturned) << "Stop returned while the callback still ran";
    // Must come before the join, since stopper waits for the callback and the callback waits for
    // this flag.
    release = true;
    stopper.join();
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace app
