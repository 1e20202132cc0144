#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>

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
//
// Pauses on worker threads go through Sleep, never through
// std::this_thread::sleep_for: it ends early when the worker is told to stop,
// and the manual clock wakes it when a test moves the time on.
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
    // Blocks the calling thread for `duration`. True when the time has
    // passed; false as soon as `stop` is requested or the clock is shut
    // down.
    virtual bool Sleep(Duration duration, std::stop_token stop) = 0;
    // Stops every timer, waits for callbacks under way (except the calling
    // one's own), ends every Sleep, and from then on starts no timer and
    // lets no Sleep wait. The service calls it at shutdown, while what the
    // callbacks use is still alive. Safe to call more than once.
    virtual void Shutdown() = 0;
};

// Real time; every timer runs on a thread of its own, which ends on its stop
// token. Destroying the clock shuts it down.
std::shared_ptr<Clock> NewRealClock();

// Time that moves only when a test says so.
class ManualClock : public Clock {
public:
    explicit ManualClock(TimePoint start = TimePoint{});
    ~ManualClock() override;

    TimePoint Now() const override;
    std::shared_ptr<Timer> Every(Duration period, std::function<void()> tick) override;
    std::shared_ptr<Timer> After(Duration delay, std::function<void()> fire) override;
    // Waits until Advance has moved the time `duration` past the moment of
    // the call.
    bool Sleep(Duration duration, std::stop_token stop) override;
    // Stops the timers and ends the pauses of the moment, but leaves the
    // clock usable: a test hands one clock from a stopped service to the
    // next, as a restart of the program would see the same time.
    void Shutdown() override;

    // Moves the time forward by `by`, firing every due timer in the order of
    // its due time (timers due at the same moment in the order they were
    // made) on the calling thread. Timers made or stopped by a callback take
    // part from that moment on.
    void Advance(Duration by);

    // Timers that are still scheduled.
    std::size_t Pending() const;

    // Waits (in real time, at most `limit`) until `n` threads are inside
    // Sleep, so a test moves the time on only once its workers are pausing.
    bool WaitForSleepers(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

private:
    struct Entry;
    struct State;
    class Handle;

    std::shared_ptr<State> state_;

    std::shared_ptr<Timer> add(Duration first, Duration period, std::function<void()> fn);
};

}  // namespace app
