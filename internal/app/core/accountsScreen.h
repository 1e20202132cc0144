#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace app {

// Whether the accounts are on screen, and whether the program is locked.
//
// Every showing of the main page with accounts is an epoch of its own; the
// epoch ends when the page is left (a settings page, the PIN change, an
// error page, the lock) or built anew. Work that ends later than it began (a
// survey answer, the answer to a login request) takes the epoch when it
// starts and shows something only while that epoch is still on screen, so
// nothing it does can land on a page that is not the accounts.
//
// Windows that belong to the accounts (the login request and its answer's
// windows) register a closer, which runs when the epoch ends.
//
// The lock also holds the accounts back: until Unlock (a right PIN), the
// main page must be answered with the PIN page, whoever asks for it.
class AccountsScreen {
public:
    using Epoch = std::uint64_t;
    using CloserId = std::uint64_t;

    // The main page with accounts is shown; an epoch still on screen ends
    // first. Returns the new epoch.
    Epoch Show();
    // The accounts leave the screen: their epoch ends and its closers run,
    // on the calling thread, outside the lock.
    void Leave();
    // Leave, and the accounts stay hidden until Unlock.
    void Lock();
    void Unlock();
    bool Locked() const;

    // The epoch on screen, or 0 when the accounts are not (no epoch is 0).
    Epoch Current() const;
    // True while `epoch` is the epoch on screen.
    bool OnScreen(Epoch epoch) const;

    // `close` runs once when the current epoch ends; nothing when the
    // accounts are not on screen (it runs at once then). The id forgets it.
    CloserId OnLeave(std::function<void()> close);
    void Forget(CloserId id);

private:
    mutable std::mutex mu_;
    Epoch epoch_ = 0;
    bool shown_ = false;
    bool locked_ = false;
    CloserId nextCloser_ = 0;
    std::map<CloserId, std::function<void()>> closers_;
};

}  // namespace app
