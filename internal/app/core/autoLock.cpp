#include "app/core/autoLock.h"

#include <utility>

namespace app {

AutoLockCountdown::Step AutoLockCountdown::next(const Inputs& now)
{
    if (remaining_ < 0) {
        return Step::End;
    }
    const bool held = now.popupActive && !now.loginRequest;
    const bool lock = remaining_ == 0 && now.hasTickets && !held;
    // An open pop-up starts the period afresh, read anew in case the user
    // chose another one meanwhile.
    if (held) {
        remaining_ = now.period;
    } else {
        --remaining_;
    }
    return lock ? Step::Lock : Step::Wait;
}

void AutoLockRun::Stop()
{
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard lock(mu_);
        if (stopped_) {
            return;
        }
        stopped_ = true;
        timer = timer_;
    }
    // Outside the lock: stopping a real timer waits for a tick under way,
    // which may be asking Stopped() at that moment.
    if (timer) {
        timer->Stop();
    }
}

bool AutoLockRun::Stopped() const
{
    std::lock_guard lock(mu_);
    return stopped_;
}

void AutoLockRun::SetTimer(std::shared_ptr<Timer> timer)
{
    {
        std::lock_guard lock(mu_);
        timer_ = timer;
        if (!stopped_) {
            return;
        }
    }
    timer->Stop();
}

void AutoLock::Replace(std::shared_ptr<AutoLockRun> run)
{
    std::shared_ptr<AutoLockRun> before;
    {
        std::lock_guard lock(mu_);
        before = std::exchange(current_, std::move(run));
    }
    if (before) {
        before->Stop();
    }
}

void AutoLock::Stop()
{
    std::shared_ptr<AutoLockRun> run;
    {
        std::lock_guard lock(mu_);
        run = current_;
    }
    if (run) {
        run->Stop();
    }
}

bool AutoLock::Running() const
{
    std::shared_ptr<AutoLockRun> run;
    {
        std::lock_guard lock(mu_);
        run = current_;
    }
    return run && !run->Stopped();
}

}  // namespace app
