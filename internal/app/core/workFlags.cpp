/*
 * Keeps a run flag, an alive flag and a claim count per address, all behind one mutex. Claim
 * raises the flag and the count, and its result tells the caller whether to start a worker. That
 * worker then ends through KeepGoing, EndUnlessClaimed or Ended, which clear the alive flag so
 * that the next Claim asks for a new one.
 */
#include "app/core/workFlags.h"

namespace app {

bool WorkFlags::Claim(const std::string& address)
{
    std::lock_guard lock(mu_);
    Entry& e = entries_[address];
    e.run = true;
    // Counted even when a live worker is reused, since that worker must notice the claim.
    ++e.claims;
    if (e.alive) {
        return false;
    }
    e.alive = true;
    return true;
}

std::uint64_t WorkFlags::Claims(const std::string& address) const
{
    std::lock_guard lock(mu_);
    const auto it = entries_.find(address);
    return it == entries_.end() ? 0 : it->second.claims;
}

bool WorkFlags::KeepGoing(const std::string& address)
{
    std::lock_guard lock(mu_);
    Entry& e = entries_[address];
    if (!e.run) {
        e.alive = false;
    }
    return e.run;
}

bool WorkFlags::EndUnlessClaimed(const std::string& address, std::uint64_t seen)
{
    std::lock_guard lock(mu_);
    Entry& e = entries_[address];
    // If the worker read 1 from Claims and a claim then made it 2, the counts differ and it stays
    // alive to look again.
    if (e.claims != seen) {
        return false;
    }
    e.alive = false;
    return true;
}

void WorkFlags::Ended(const std::string& address)
{
    std::lock_guard lock(mu_);
    entries_[address].alive = false;
}

void WorkFlags::Set(const std::string& address, bool run)
{
    std::lock_guard lock(mu_);
    entries_[address].run = run;
}

bool WorkFlags::Get(const std::string& address) const
{
    std::lock_guard lock(mu_);
    const auto it = entries_.find(address);
    return it != entries_.end() && it->second.run;
}

bool WorkFlags::Alive(const std::string& address) const
{
    std::lock_guard lock(mu_);
    const auto it = entries_.find(address);
    return it != entries_.end() && it->second.alive;
}

void WorkFlags::StopAll()
{
    std::lock_guard lock(mu_);
    for (auto& [address, e] : entries_) {
        // The alive flags stay set until each worker ends itself, so a Claim before then revives
        // the same worker.
        e.run = false;
    }
}

std::map<std::string, bool> WorkFlags::Snapshot() const
{
    std::lock_guard lock(mu_);
    std::map<std::string, bool> flags;
    for (const auto& [address, e] : entries_) {
        flags[address] = e.run;
    }
    return flags;
}

}  // namespace app
