// The next-code button of a HOTP card: what a press does to the ticket and
// how long the button then rests. The press and its rest belong to the
// ticket, not to its row, so a deletion in front of it cannot carry them
// onto another card.

#include <chrono>
#include <mutex>

#include "app/core/service.h"

namespace app {
namespace {

// The entry turns false six seconds after the press; the card reads it at
// its next once-a-second refresh, so the button is back after 6 to 7 s.
constexpr std::chrono::seconds kRest{6};

}  // namespace

WeakTicket Service::weakTicketAt(std::int64_t position)
{
    return vault_.TicketAt(position);
}

std::optional<bool> Service::hotpStateAt(std::int64_t position)
{
    const auto ticket = vault_.TicketAt(position);
    if (!ticket) {
        return std::nullopt;
    }
    return hotpMap_.Load(ticket);
}

void Service::nextHotpCode(std::int64_t position)
{
    // The row is read once; from here on the press acts on the ticket.
    const WeakTicket ticket = weakTicketAt(position);
    if (ticket.expired()) {
        return;
    }
    // A failed save is not reported: the advanced counter stays in memory and
    // reaches data.cfg with the next save that succeeds.
    static_cast<void>(incrementCounter(ticket));
    hotpMap_.Store(ticket, true);
    disableBtn(ticket);
}

void Service::disableBtn(const WeakTicket& ticket)
{
    // One timer per press; presses of different cards rest side by side. A
    // ticket deleted meanwhile has no entry left to change.
    clock().After(kRest, [this, ticket] { hotpMap_.Store(ticket, false); });
}

}  // namespace app
