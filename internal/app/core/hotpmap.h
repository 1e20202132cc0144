#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "store/service.h"

namespace app {

// A ticket held without keeping it alive: a ticket deleted from the store
// is freed, its texts wiped, whatever still refers to it this way.
using WeakTicket = std::weak_ptr<parseurl::OtpURL>;

// The revealed/resting state of HOTP cards for this run of the program, by
// ticket object: a card keeps its state while other tickets are removed in
// front of it, and a new ticket starts without one. No entry: the code is
// masked and the next-code button enabled; true: code shown, button resting;
// false: code shown, button enabled. The GUI thread, the rest timers and the
// list refresh use it at the same time.
//
// The map holds its tickets weakly, so it never keeps a deleted ticket (and
// its secret) alive; the entry of a ticket that is gone is dropped at the
// next Store. A shared TicketRef passes as a WeakTicket.
class HotpMap {
public:
    // Nothing for a ticket that is null or gone.
    std::optional<bool> Load(const WeakTicket& ticket) const
    {
        if (ticket.expired()) {
            return std::nullopt;
        }
        std::lock_guard lock(mu_);
        const auto it = entries_.find(ticket);
        return it == entries_.end() ? std::nullopt : std::optional<bool>(it->second);
    }

    // A ticket that is null or gone is ignored.
    void Store(const WeakTicket& ticket, bool resting)
    {
        std::lock_guard lock(mu_);
        std::erase_if(entries_, [](const auto& entry) { return entry.first.expired(); });
        if (!ticket.expired()) {
            entries_[ticket] = resting;
        }
    }

private:
    mutable std::mutex mu_;
    // owner_less orders by the ticket's control block, which stays valid as
    // long as the weak key does: a new ticket never takes a gone one's entry.
    std::map<WeakTicket, bool, std::owner_less<>> entries_;
};

}  // namespace app
