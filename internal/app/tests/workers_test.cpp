/*
 * Checks how pauses and worker tasks end: by time passing, by a stop token or by a shutdown. With
 * the manual clock, each test first waits until its sleepers are registered and only then moves
 * the clock or ends the pause. The sleeping thread hands back what Sleep returned: true for a full
 * pause, false for one cut short.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "app/core/clock.h"
#include "app/core/workers.h"

namespace app {
namespace {

using namespace std::chrono_literals;

TEST(ManualClockSleepTest, WakesWhenAdvancedPastTheDuration)
{
    ManualClock clock;
    std::promise<bool> result;
    auto slept = result.get_future();
    std::jthread worker([&](std::stop_token stop) { result.set_value(clock.Sleep(3s, stop)); });
    // The pause must have begun before the clock moves, or the time advanced below would not count
    // towards its 3 s.
    ASSERT_TRUE(clock.WaitForSleepers(1));

    clock.Advance(2999ms);
    // At 2999 ms the pause is 1 ms short; the 20 ms of real time let a worker woken too early show
    // itself.
    EXPECT_EQ(slept.wait_for(20ms), std::future_status::timeout) << "woke before its time";
    // 2999 ms + 1 ms is exactly 3 s: reaching the duration is enough to wake.
    clock.Advance(1ms);
    EXPECT_TRUE(slept.get());
}

TEST(ManualClockSleepTest, StopAndShutdownEndAPauseAsNotSlept)
{
    // Each way of ending a pause early, and Sleep's answer to it.
    struct Case {
        const char* name;
        void (*end)(ManualClock&, std::jthread&);
    };
    const Case cases[] = {
        {"stop token", [](ManualClock&, std::jthread& t) { t.request_stop(); }},
        {"clock shutdown", [](ManualClock& c, std::jthread&) { c.Shutdown(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        std::promise<bool> result;
        auto slept = result.get_future();
        // Declared last, so it is joined before the clock and the promise it uses are destroyed.
        std::jthread worker([&](std::stop_token stop) { result.set_value(clock.Sleep(1h, stop)); });
        ASSERT_TRUE(clock.WaitForSleepers(1));
        c.end(clock, worker);
        ASSERT_EQ(slept.wait_for(10s), std::future_status::ready);
        EXPECT_FALSE(slept.get());
    }
}

TEST(RealClockSleepTest, ShortPauseCompletesLongPauseEndsOnStopOrShutdown)
{
    auto clock = NewRealClock();
    // An empty token can never ask for a stop, so true here means that the time ran out.
    EXPECT_TRUE(clock->Sleep(1ms, {}));

    std::stop_source stop;
    auto stopped = std::async(std::launch::async, [&] { return clock->Sleep(1h, stop.get_token()); });
    // The pause may not have begun yet; a stop that comes first must end it as well.
    stop.request_stop();
    ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(stopped.get());

    auto shut = std::async(std::launch::async, [&] { return clock->Sleep(1h, {}); });
    clock->Shutdown();
    ASSERT_EQ(shut.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(shut.get());
    EXPECT_FALSE(clock->Sleep(1h, {})) << "a pause after shutdown must not wait";
}

TEST(RealClockTest, TimersMadeAfterShutdownNeverFire)
{
    auto clock = NewRealClock();
    clock->Shutdown();
    std::atomic<bool> fired{false};
    clock->After(0ms, [&] { fired = true; });
    clock.reset();  // would join the timer's thread had it been started
    EXPECT_FALSE(fired);
}

TEST(WorkersTest, ShutdownStopsEveryTaskAndRefusesNewOnes)
{
    ManualClock clock;
    Workers workers;
    std::atomic<int> ended{0};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(workers.Start([&](std::stop_token stop) {
            // Counts only pauses cut short, so a task that slept its full hour would not add to
            // ended.
            if (!clock.Sleep(1h, stop)) {
                ++ended;
            }
        }));
    }
    ASSERT_TRUE(clock.WaitForSleepers(3));
    EXPECT_EQ(workers.Running(), 3u);

    workers.Shutdown();
    EXPECT_EQ(ended, 3) << "Shutdown returned before every task had ended";
    EXPECT_EQ(workers.Running(), 0u);

    std::atomic<bool> ran{false};
    EXPECT_FALSE(workers.Start([&](std::stop_token) { ran = true; }));
    workers.Shutdown();
    EXPECT_FALSE(ran);
}

TEST(WorkersTest, FinishedTasksAreNoLongerCounted)
{
    Workers workers;
    // The thread destroys its task after it has run it, and so after it has
    // marked the task finished: what the task holds goes last.
    std::promise<void> released;
    auto taskGone = released.get_future();
    // A shared_ptr runs its deleter even for a null pointer, when the last owner goes. Moving it
    // into the task leaves the test no copy to delay that.
    auto onRelease = std::shared_ptr<void>(nullptr, [&](void*) { released.set_value(); });
    ASSERT_TRUE(workers.Start([onRelease = std::move(onRelease)](std::stop_token) {}));
    ASSERT_EQ(taskGone.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the task never ended";
    EXPECT_EQ(workers.Running(), 0u);
}

}  // namespace
}  // namespace app
