/*
 * Tells one showing of the accounts from another with a counter that moves on at both Show and
 * Leave, so an epoch handed out earlier stops matching once its page is left. One mutex guards all
 * the state, and Show and Lock both end the old epoch through Leave.
 */
#include "app/core/accountsScreen.h"

#include <utility>

namespace app {

AccountsScreen::Epoch AccountsScreen::Show()
{
    Leave();
    std::lock_guard lock(mu_);
    shown_ = true;
    return ++epoch_;
}

void AccountsScreen::Leave()
{
    std::map<CloserId, std::function<void()>> closers;
    {
        std::lock_guard lock(mu_);
        if (shown_) {
            // With epoch 1 on screen, Leave moves the counter to 2 and the next Show returns 3.
            ++epoch_;
        }
        shown_ = false;
        // Emptying closers_ here means a closer runs at most once; a Forget after this point no
        // longer stops it.
        closers.swap(closers_);
    }
    // Outside the lock: a closer may register or forget others.
    for (auto& [id, close] : closers) {
        close();
    }
}

void AccountsScreen::Lock()
{
    {
        std::lock_guard lock(mu_);
        locked_ = true;
    }
    Leave();
}

void AccountsScreen::Unlock()
{
    std::lock_guard lock(mu_);
    locked_ = false;
}

bool AccountsScreen::Locked() const
{
    std::lock_guard lock(mu_);
    return locked_;
}

AccountsScreen::Epoch AccountsScreen::Current() const
{
    std::lock_guard lock(mu_);
    return shown_ ? epoch_ : 0;
}

bool AccountsScreen::OnScreen(Epoch epoch) const
{
    std::lock_guard lock(mu_);
    return shown_ && epoch != 0 && epoch == epoch_;
}

AccountsScreen::CloserId AccountsScreen::OnLeave(std::function<void()> close)
{
    {
        std::lock_guard lock(mu_);
        if (shown_) {
            // Ids start at 1, so the 0 returned below never names a registered closer.
            const CloserId id = ++nextCloser_;
            closers_.emplace(id, std::move(close));
            return id;
        }
    }
    // A window opened off the accounts' screen has nothing to stay for.
    close();
    return 0;
}

void AccountsScreen::Forget(CloserId id)
{
    std::lock_guard lock(mu_);
    closers_.erase(id);
}

}  // namespace app
