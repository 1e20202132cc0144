#include "app/core/clock.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace app {

// --- real clock -------------------------------------------------------------

namespace {

class RealTimer : public Timer {
public:
    void Stop() override
    {
        std::unique_lock lock(mu);
        stopped = true;
        cv.notify_all();
        // A call under way is waited for, except from the callback itself,
        // which would wait for its own end.
        if (std::this_thread::get_id() != worker) {
            cv.wait(lock, [this] { return !running; });
        }
    }

    std::mutex mu;
    std::condition_variable_any cv;
    std::thread::id worker;
    bool stopped = false;
    bool running = false;  // the callback is under way
    bool done = false;     // the thread has left its loop; join will not wait
};

class RealClock : public Clock {
public:
    ~RealClock() override { Shutdown(); }

    TimePoint Now() const override { return std::chrono::system_clock::now(); }

    std::shared_ptr<Timer> Every(Duration period, std::function<void()> tick) override
    {
        return start(std::max(period, Duration(1)), true, std::move(tick));
    }

    std::shared_ptr<Timer> After(Duration delay, std::function<void()> fire) override
    {
        return start(delay, false, std::move(fire));
    }

    bool Sleep(Duration duration, std::stop_token stop) override
    {
        const auto until = std::chrono::steady_clock::now() + duration;
        // Wakes on the clock's shutdown as well as on the caller's stop. Made
        // before the lock is taken: it runs at once when the clock is
        // already shut down.
        std::stop_callback onShutdown(shutdown_.get_token(), [this] {
            std::lock_guard wake(sleepMu_);
            sleepCv_.notify_all();
        });
        std::unique_lock lock(sleepMu_);
        const bool ended =
            sleepCv_.wait_until(lock, stop, until, [this] { return shutdown_.stop_requested(); });
        return !ended && !stop.stop_requested();
    }

    void Shutdown() override
    {
        std::vector<Worker> workers;
        {
            std::lock_guard lock(mu_);
            shutdown_.request_stop();
            workers.swap(workers_);
        }
        const auto self = std::this_thread::get_id();
        for (auto& w : workers) {
            w.thread.request_stop();
            w.timer->Stop();
            if (w.thread.get_id() == self) {
                // Shut down from a timer's own callback: that thread ends by
                // itself once the callback returns.
                w.thread.detach();
            }
        }
        // The other jthreads join here.
    }

private:
    struct Worker {
        std::shared_ptr<RealTimer> timer;
        std::jthread thread;
    };

    std::shared_ptr<Timer> start(Duration period, bool repeat, std::function<void()> fn)
    {
        auto timer = std::make_shared<RealTimer>();
        std::lock_guard lock(mu_);
        if (shutdown_.stop_requested()) {
            timer->stopped = true;  // made during shutdown: never fires
            timer->done = true;
            return timer;
        }
        reapFinished();
        std::jthread thread([timer, period, repeat, fn = std::move(fn)](std::stop_token stop) {
            run(*timer, period, repeat, fn, stop);
        });
        workers_.push_back(Worker{timer, std::move(thread)});
        return timer;
    }

    static void run(RealTimer& timer, Duration period, bool repeat, const std::function<void()>& fn,
                    std::stop_token stop)
    {
        // Steady time, so a change of the wall clock neither fires a timer
        // early nor holds it back.
        auto due = std::chrono::steady_clock::now() + period;
        std::unique_lock lock(timer.mu);
        timer.worker = std::this_thread::get_id();
        while (!timer.cv.wait_until(lock, stop, due, [&] { return timer.stopped; }) && !stop.stop_requested()) {
            timer.running = true;
            lock.unlock();
            fn();
            lock.lock();
            timer.running = false;
            timer.cv.notify_all();
            if (!repeat) {
                break;
            }
            due += period;
        }
        timer.done = true;
    }

    // Joins the threads of timers that already ended, so that a program
    // making many short timers keeps no dead threads around.
    void reapFinished()
    {
        std::erase_if(workers_, [](Worker& w) {
            std::lock_guard lock(w.timer->mu);
            return w.timer->done;
        });
    }

    std::mutex mu_;  // guards workers_ and the shutdown decision
    std::mutex sleepMu_;
    std::condition_variable_any sleepCv_;
    std::stop_source shutdown_;
    std::vector<Worker> workers_;
};

}  // namespace

std::shared_ptr<Clock> NewRealClock() { return std::make_shared<RealClock>(); }

// --- manual clock -----------------------------------------------------------

struct ManualClock::Entry {
    TimePoint due;
    Duration period;  // zero for a one-shot timer
    std::uint64_t seq;
    std::function<void()> fn;
    bool stopped = false;
};

struct ManualClock::State {
    mutable std::mutex mu;
    // Woken whenever the time moves, the clock shuts down or a thread
    // starts to sleep.
    mutable std::condition_variable_any cv;
    TimePoint now;
    std::uint64_t nextSeq = 0;
    std::vector<std::shared_ptr<Entry>> entries;
    std::size_t sleepers = 0;
    std::uint64_t shutdowns = 0;  // a Sleep ends when this changes
};

// Holds the clock's state weakly, so a handle may outlive its clock.
class ManualClock::Handle : public Timer {
public:
    Handle(std::weak_ptr<State> state, std::weak_ptr<Entry> entry)
        : state_(std::move(state)), entry_(std::move(entry))
    {
    }

    void Stop() override
    {
        auto state = state_.lock();
        if (!state) {
            return;
        }
        std::lock_guard lock(state->mu);
        if (auto e = entry_.lock()) {
            e->stopped = true;
        }
    }

private:
    std::weak_ptr<State> state_;
    std::weak_ptr<Entry> entry_;
};

ManualClock::ManualClock(TimePoint start) : state_(std::make_shared<State>())
{
    state_->now = start;
}

ManualClock::~ManualClock() = default;

Clock::TimePoint ManualClock::Now() const
{
    std::lock_guard lock(state_->mu);
    return state_->now;
}

std::shared_ptr<Timer> ManualClock::Every(Duration period, std::function<void()> tick)
{
    period = std::max(period, Duration(1));  // a zero period would never let time move on
    return add(period, period, std::move(tick));
}

std::shared_ptr<Timer> ManualClock::After(Duration delay, std::function<void()> fire)
{
    return add(delay, Duration::zero(), std::move(fire));
}

std::shared_ptr<Timer> ManualClock::add(Duration first, Duration period, std::function<void()> fn)
{
    std::lock_guard lock(state_->mu);
    auto entry = std::make_shared<Entry>(Entry{state_->now + first, period, state_->nextSeq++, std::move(fn)});
    state_->entries.push_back(entry);
    return std::make_shared<Handle>(state_, entry);
}

bool ManualClock::Sleep(Duration duration, std::stop_token stop)
{
    auto& s = *state_;
    std::unique_lock lock(s.mu);
    const TimePoint wake = s.now + duration;
    const std::uint64_t shutdowns = s.shutdowns;
    ++s.sleepers;
    s.cv.notify_all();
    const bool woke = s.cv.wait(lock, stop, [&] { return s.shutdowns != shutdowns || s.now >= wake; });
    --s.sleepers;
    return woke && s.shutdowns == shutdowns;
}

void ManualClock::Shutdown()
{
    std::lock_guard lock(state_->mu);
    ++state_->shutdowns;
    for (auto& e : state_->entries) {
        e->stopped = true;
    }
    state_->cv.notify_all();
}

bool ManualClock::WaitForSleepers(std::size_t n, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(state_->mu);
    return state_->cv.wait_for(lock, limit, [&] { return state_->sleepers >= n; });
}

void ManualClock::Advance(Duration by)
{
    auto& s = *state_;
    std::unique_lock lock(s.mu);
    const TimePoint target = s.now + by;
    for (;;) {
        std::erase_if(s.entries, [](const auto& e) { return e->stopped; });
        auto next = std::min_element(s.entries.begin(), s.entries.end(), [](const auto& a, const auto& b) {
            return a->due != b->due ? a->due < b->due : a->seq < b->seq;
        });
        if (next == s.entries.end() || (*next)->due > target) {
            break;
        }
        auto entry = *next;
        s.now = entry->due;
        s.cv.notify_all();
        if (entry->period == Duration::zero()) {
            entry->stopped = true;
        } else {
            entry->due += entry->period;
        }
        // The callback may make, stop or read timers: run it unlocked.
        lock.unlock();
        entry->fn();
        lock.lock();
    }
    s.now = target;
    s.cv.notify_all();
}

std::size_t ManualClock::Pending() const
{
    std::lock_guard lock(state_->mu);
    return std::count_if(state_->entries.begin(), state_->entries.end(),
                         [](const auto& e) { return !e->stopped; });
}

}  // namespace app
