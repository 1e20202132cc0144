#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "app/core/timerSlot.h"

namespace {

using namespace std::chrono_literals;

// A timer that stops the way a real one does: Stop from another thread waits
// for the tick under way; Stop from the tick itself returns at once.
class TickingTimer : public app::Timer {
public:
    void Stop() override
    {
        std::unique_lock lock(mu_);
        if (std::this_thread::get_id() == tickThread_) {
            return;
        }
        waiting_ = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return !ticking_ || giveUp_; });
    }

    void BeginTick()
    {
        std::lock_guard lock(mu_);
        tickThread_ = std::this_thread::get_id();
        ticking_ = true;
    }
    void EndTick()
    {
        std::lock_guard lock(mu_);
        ticking_ = false;
        cv_.notify_all();
    }
    // Until another thread is inside Stop, waiting for the tick.
    void WaitForStopper()
    {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [this] { return waiting_; });
    }
    // Lets a stuck Stop go, so a failing test ends instead of hanging.
    void GiveUp()
    {
        std::lock_guard lock(mu_);
        giveUp_ = true;
        cv_.notify_all();
    }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    std::thread::id tickThread_;
    bool ticking_ = false;
    bool waiting_ = false;
    bool giveUp_ = false;
};

// The window goes (its owner stops the slot) while the countdown's last tick
// runs and stops the slot itself: both stops must come back.
TEST(TimerSlot, StopWhileTheLastTickStopsItDoesNotDeadlock)
{
    auto timer = std::make_shared<TickingTimer>();
    app::TimerSlot slot;
    slot.Set(timer);

    std::promise<void> tickStarted;
    auto tick = std::async(std::launch::async, [&] {
        timer->BeginTick();
        tickStarted.set_value();
        timer->WaitForStopper();
        slot.Stop();  // the last tick ends its own timer
        timer->EndTick();
    });
    tickStarted.get_future().wait();
    auto owner = std::async(std::launch::async, [&] { slot.Stop(); });

    const bool done = tick.wait_for(10s) == std::future_status::ready && owner.wait_for(10s) == std::future_status::ready;
    EXPECT_TRUE(done) << "the two stops wait for each other";
    if (!done) {
        timer->GiveUp();
    }
    tick.get();
    owner.get();
}

// A stop before the timer is set is applied when it arrives.
TEST(TimerSlot, AStopBeforeTheTimerArrivesStopsIt)
{
    struct CountingTimer : app::Timer {
        int stops = 0;
        void Stop() override { ++stops; }
    };
    auto timer = std::make_shared<CountingTimer>();
    app::TimerSlot slot;
    slot.Stop();
    slot.Set(timer);
    EXPECT_EQ(timer->stops, 1);
}

}  // namespace
