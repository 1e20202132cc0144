#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace app {

// A running timer. Stop is safe from any thread, also from the timer's own
// callback, and more than once; once it returns, no further call starts (a
// call already under way finishes).
class Timer {
public:
    virtual ~Timer() = default;
    virtual void Stop() = 0;
};

// The one source of time and timers: production uses real time, tests a
// manual clock that runs a two-minute countdown in microseconds.
//
// Callbacks run on a worker thread (real clock) or inside Advance (manual
// clock); either way they must hand widget changes to the GUI thread through
// RunOnGui. Dropping the returned handle does not stop the timer.
class Clock {
public:
    using Duration = std::chrono::milliseconds;
    using TimePoint = std::chrono::system_clock::time_point;

    virtual ~Clock() = default;
    virtual TimePoint Now() const = 0;
    // Calls `tick` every `period` (at least a millisecond), the first time one
    // period from now.
    virtual std::shared_ptr<Timer> Every(Duration period, std::function<void()> tick) = 0;
    // Calls `fire` once, `delay` from now.
    virtual std::shared_ptr<Timer> After(Duration delay, std::function<void()> fire) = 0;
};

// Real time; every timer runs on a thread of its own. Destroying the clock
// stops every timer and waits for their threads.
std::shared_ptr<Clock> NewRealClock();

// Time that moves only when a test says so.
class ManualClock : public Clock {
public:
    explicit ManualClock(TimePoint start = TimePoint{});
    ~ManualClock() override;

    TimePoint Now() const override;
    std::shared_ptr<Timer> Every(Duration period, std::function<void()> tick) override;
    std::shared_ptr<Timer> After(Duration delay, std::function<void()> fire) override;

    // Moves the time forward by `by`, firing every due timer in the order of
    // its due time (timers due at the same moment in the order they were
    // made) on the calling thread. Timers made or stopped by a callback take
    // part from that moment on.
    void Advance(Duration by);

    // Timers that are still scheduled.
    std::size_t Pending() const;

private:
    struct Entry;
    struct State;
    class Handle;

    std::shared_ptr<State> state_;

    std::shared_ptr<Timer> add(Duration first, Duration period, std::function<void()> fn);
};

}  // namespace app
