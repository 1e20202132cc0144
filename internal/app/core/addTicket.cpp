/*
 * Looks for a ticket's account in the list and stores the ticket, in place of the old one or at
 * the end. checkDublicateToken hands out a position from one vault call and overwriteTicket uses
 * it in a later one, so overwriteOrAppend compares the accounts again inside the change.
 */
#include "app/core/addTicket.h"

#include <cstdint>
#include <utility>

#include "app/core/service.h"

namespace app {

bool sameAccount(const parseurl::OtpURL& a, const parseurl::OtpURL& b)
{
    return a.Account == b.Account && a.Issuer == b.Issuer;
}

std::optional<std::size_t> findDublicate(const std::vector<store::TicketRef>& tickets,
                                         const parseurl::OtpURL& ticket)
{
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        // A null entry matches nothing and is skipped.
        if (tickets[i] && sameAccount(*tickets[i], ticket)) {
            return i;
        }
    }
    return std::nullopt;
}

bool overwriteOrAppend(store::UserData& data, std::size_t position, store::TicketRef ticket)
{
    const auto& tickets = data.Tickets;
    // The order matters: the range check guards the index, and the null check guards the
    // dereference.
    if (position < tickets.size() && tickets[position] && sameAccount(*tickets[position], *ticket)) {
        return data.ReplaceTicket(static_cast<std::int64_t>(position), std::move(ticket));
    }
    data.AddTicket(std::move(ticket));
    return false;
}

std::pair<std::int64_t, bool> Service::checkDublicateToken(const parseurl::OtpURL& ticket)
{
    const auto found = vault_.Read([&ticket](const store::UserData& data) { return findDublicate(data.Tickets, ticket); });
    // The -1 can go straight to overwriteTicket, which then appends.
    return found ? std::pair{static_cast<std::int64_t>(*found), true} : std::pair{std::int64_t{-1}, false};
}

void Service::appendTicket(store::TicketRef ticket)
{
    vault_.Change([&ticket](store::UserData& data) { data.AddTicket(std::move(ticket)); });
}

bool Service::overwriteTicket(std::int64_t position, store::TicketRef ticket)
{
    // A negative position is no position: the ticket is appended.
    const std::size_t at = position < 0 ? SIZE_MAX : static_cast<std::size_t>(position);
    // A position of -1 arrives here as SIZE_MAX, which fails the range check in overwriteOrAppend.
    return vault_.Change(
        [&](store::UserData& data) { return overwriteOrAppend(data, at, std::move(ticket)); });
}

}  // namespace app
