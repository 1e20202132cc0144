#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "app/core/clock.h"

namespace app {

// The steps of one auto-lock countdown, driven by one tick a second. It
// holds no clock of its own, so a test can step it.
//
// The countdown measures the time since the main page was shown; input on
// the page does not restart it. While a pop-up the user opened is open (an
// account being added, a card's dialog) it is held at its full length, and
// the lock never comes while one is open: locking would take the page from
// under a flow whose end shows the accounts again.
//
// A login request and its answer's windows hold nothing: the server decides
// how long a request stays listed, so holding for them would let it keep the
// accounts unlocked for good. The lock closes those windows, and a request
// still pending shows again after the PIN.
class AutoLockCountdown {
public:
    enum class Step {
        Wait,  // nothing to do this second
        Lock,  // the period has run out: lock the application
        End,   // the countdown is over; stop its timer
    };
    // What a tick reads from the service at that moment.
    struct Inputs {
        bool hasTickets = false;
        bool popupActive = false;
        std::int64_t period = 0;  // the effective period, in seconds
        // The pop-up open is a login request or its answer's window.
        bool loginRequest = false;
    };

    explicit AutoLockCountdown(std::int64_t period) : remaining_(period) {}

    // The next tick. Without pop-ups the lock comes at the tick numbered
    // period + 1 and the countdown ends at the tick after; with no tickets
    // left by then there is no lock and it just ends.
    Step next(const Inputs& now);

    std::int64_t remaining() const { return remaining_; }

private:
    std::int64_t remaining_;
};

// One running countdown: its steps and the timer that drives them.
class AutoLockRun {
public:
    explicit AutoLockRun(std::int64_t period) : countdown(period) {}

    // Raises the end signal and stops the timer. Safe from any thread, the
    // timer's own callback included, and more than once.
    void Stop();
    bool Stopped() const;
    // The timer is made after the run, so a Stop may come before it; the
    // timer is then stopped at once.
    void SetTimer(std::shared_ptr<Timer> timer);

    // Stepped only on the one thread that handles the ticks.
    AutoLockCountdown countdown;

private:
    mutable std::mutex mu_;
    std::shared_ptr<Timer> timer_;
    bool stopped_ = false;
};

// The service's one auto-lock countdown: starting a new one ends the one
// before, so two never run at once. Safe from any thread.
class AutoLock {
public:
    // Makes `run` the current countdown and stops the one it replaces.
    void Replace(std::shared_ptr<AutoLockRun> run);
    // Stops the current countdown; nothing when it has already ended.
    void Stop();
    // True while the countdown started last has not ended.
    bool Running() const;

private:
    mutable std::mutex mu_;
    std::shared_ptr<AutoLockRun> current_;
};

}  // namespace app
