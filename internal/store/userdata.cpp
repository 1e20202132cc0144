#include <utility>

#include "global/wipe.h"
#include "store/service.h"

namespace store {

namespace {

bool inRange(const std::vector<TicketRef>& tickets, std::int64_t position)
{
    return position >= 0 && static_cast<std::uint64_t>(position) < tickets.size();
}

// Every text of a ticket that is about to be freed: the secret and the
// signing key, and the names and addresses that tell whose account it was.
void wipeTicket(parseurl::OtpURL& t)
{
    for (std::string* text : {&t.Type, &t.Issuer, &t.Account, &t.RawSecret, &t.Algorithm, &t.AT.Address,
                              &t.AT.Authkey, &t.AT.TypeAccount, &t.AT.TokenUID}) {
        global::Wipe(*text);
    }
}

// Only the last holder may wipe: a copy of the reference elsewhere (an Iter
// snapshot, a page) still reads the ticket. With one reference left, the
// holder is this caller and no one can take another.
void release(TicketRef& ticket)
{
    if (ticket && ticket.use_count() == 1) {
        wipeTicket(*ticket);
    }
    ticket.reset();
}

}  // namespace

void ReleaseTickets(std::vector<TicketRef>& tickets)
{
    for (TicketRef& t : tickets) {
        release(t);
    }
    tickets.clear();
}

void UserData::AddTicket(TicketRef ticket)
{
    Tickets.push_back(std::move(ticket));
    TicketsNull = false;
}

bool UserData::ReplaceTicket(std::int64_t position, TicketRef ticket)
{
    if (!inRange(Tickets, position)) {
        return false;
    }
    std::swap(Tickets[static_cast<std::size_t>(position)], ticket);
    release(ticket);
    TicketsNull = false;
    return true;
}

bool UserData::RemoveTicket(std::int64_t position)
{
    if (!inRange(Tickets, position)) {
        return false;
    }
    TicketRef gone = std::move(Tickets[static_cast<std::size_t>(position)]);
    Tickets.erase(Tickets.begin() + position);
    release(gone);
    TicketsNull = false;
    return true;
}

void UserData::ClearTickets()
{
    if (Tickets.empty()) {
        return;
    }
    ReleaseTickets(Tickets);
    TicketsNull = false;
}

}  // namespace store
