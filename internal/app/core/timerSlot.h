#pragma once

#include <memory>
#include <mutex>

#include "app/core/clock.h"

namespace app {

// Holds a clock timer so that its own callback can stop it: the callback may
// run before the clock's Every has even returned the handle, so a stop that
// comes first is remembered and applied when the handle arrives.
class TimerSlot {
public:
    void Set(std::shared_ptr<Timer> timer)
    {
        std::lock_guard lock(mu_);
        timer_ = std::move(timer);
        if (stopped_ && timer_) {
            timer_->Stop();
        }
    }
    void Stop()
    {
        std::lock_guard lock(mu_);
        stopped_ = true;
        if (timer_) {
            timer_->Stop();
        }
    }

private:
    std::mutex mu_;
    std::shared_ptr<Timer> timer_;
    bool stopped_ = false;
};

}  // namespace app
