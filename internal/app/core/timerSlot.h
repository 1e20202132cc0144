#pragma once

#include <memory>
#include <mutex>

#include "app/core/clock.h"

namespace app {

// Holds a clock timer so that its own callback can stop it: the callback may
// run before the clock's Every has even returned the handle, so a stop that
// comes first is remembered and applied when the handle arrives.
//
// The timer is stopped outside the slot's lock: a real timer's Stop waits for
// a tick under way, and that tick may be calling Stop on this slot itself.
class TimerSlot {
public:
    void Set(std::shared_ptr<Timer> timer)
    {
        {
            std::lock_guard lock(mu_);
            timer_ = timer;
            if (!stopped_ || !timer) {
                return;
            }
        }
        timer->Stop();
    }
    void Stop()
    {
        std::shared_ptr<Timer> timer;
        {
            std::lock_guard lock(mu_);
            stopped_ = true;
            timer = timer_;
        }
        if (timer) {
            timer->Stop();
        }
    }

private:
    std::mutex mu_;
    std::shared_ptr<Timer> timer_;
    bool stopped_ = false;
};

}  // namespace app
