#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace app {

// The one owner of the program's worker threads: list refresh flows, the
// add-account request, survey workers, answer senders and the like all run
// through Start. At shutdown it asks every task to stop and joins them
// while the clock, the store and the pages they use are still alive.
//
// Rules for tasks:
// - A task watches its stop token: it hands it to every server request
//   (they end at once when it is requested) and pauses only through
//   Clock::Sleep with it, never std::this_thread::sleep_for.
// - A task touches widgets only through RunOnGui (shell/guithread.h), and
//   inside that callback only through a QPointer that it checks first: the
//   page may have been replaced meanwhile.
// - A window kept in a map that tasks read (the login-request pop-ups per
//   server) is kept as a QPointer, so a task never finds a dangling one.
// - Page callbacks (button actions, the list refresh and the like) run on the
//   GUI thread; a task that needs one posts it there.
class Workers {
public:
    using Task = std::function<void(std::stop_token)>;

    Workers() = default;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    // Shuts down.
    ~Workers();

    // Runs `task` on a thread of its own. False, and the task is dropped
    // without running, once Shutdown has begun.
    bool Start(Task task);

    // Asks every task to stop and waits for all of them; from then on Start
    // refuses new tasks. Safe to call more than once; not from a task.
    void Shutdown();

    // Tasks started and not yet finished.
    std::size_t Running() const;

private:
    struct Entry {
        std::shared_ptr<std::atomic<bool>> finished;
        std::jthread thread;
    };

    // Joins the threads of tasks that have returned.
    void reapFinished();

    mutable std::mutex mu_;
    std::list<Entry> entries_;
    bool closed_ = false;
};

}  // namespace app
