#include "app/core/workers.h"

#include <algorithm>
#include <atomic>

namespace app {

Workers::~Workers() { Shutdown(); }

bool Workers::Start(Task task)
{
    std::lock_guard lock(mu_);
    if (closed_) {
        return false;
    }
    reapFinished();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread([task = std::move(task), finished](std::stop_token stop) {
        task(stop);
        finished->store(true);
    });
    entries_.push_back(Entry{std::move(finished), std::move(thread)});
    return true;
}

void Workers::Shutdown()
{
    std::list<Entry> entries;
    {
        std::lock_guard lock(mu_);
        closed_ = true;
        entries.swap(entries_);
    }
    // Every task hears the stop before any is waited for, so their ends
    // overlap instead of adding up.
    for (auto& e : entries) {
        e.thread.request_stop();
    }
    // The jthreads join as the list goes.
}

std::size_t Workers::Running() const
{
    std::lock_guard lock(mu_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.finished->load(); }));
}

void Workers::reapFinished()
{
    // A finished task's thread is about to end or has ended; joining it
    // takes no time.
    entries_.remove_if([](const Entry& e) { return e.finished->load(); });
}

}  // namespace app
