// The store queries and changes of the push survey and the login-request
// window. Queries consider push tickets only and report the
// first match in store order together with the ticket object, so a change
// made later reaches that ticket even when others moved in front of it.
// Every query a server's answer drives matches the server's address as well
// as the token UID: two organisations may well number their tokens alike.

#include <ctime>
#include <mutex>

#include "client/pushauth/localtime.h"

#include "app/core/service.h"

namespace app {
namespace {

template <class Match>
Service::PushTicket firstPushTicket(Service& service, Match match)
{
    return service.vault().Read([&match](const store::UserData& data) -> Service::PushTicket {
        const auto& tickets = data.Tickets;
        for (std::size_t i = 0; i < tickets.size(); ++i) {
            const auto& t = tickets[i];
            if (t && t->AT.Kind() == parseurl::AccountKind::Push && match(*t)) {
                return {true, static_cast<std::int64_t>(i), t};
            }
        }
        return {};
    });
}

}  // namespace

Service::PushTicket Service::checktokenState(parseurl::StateAuthToken state)
{
    return firstPushTicket(*this, [state](const parseurl::OtpURL& t) { return t.PAT.State == state; });
}

Service::PushTicket Service::checkPushtokenUID(std::string_view address, std::string_view tokenUID)
{
    return firstPushTicket(*this, [address, tokenUID](const parseurl::OtpURL& t) {
        return t.AT.Address == address && t.AT.TokenUID == tokenUID;
    });
}

bool Service::checkAddress(const PushTicket& shown, std::string_view address)
{
    if (!shown.ticket) {
        return false;
    }
    return vault_.ReadTicket(shown.ticket, [address](const parseurl::OtpURL& t) { return t.AT.Address == address; });
}

store::TicketRef Service::ticketByTokenUID(std::string_view address, std::string_view tokenUID)
{
    return vault_.Read([&](const store::UserData& data) -> store::TicketRef {
        for (const auto& t : data.Tickets) {
            if (t && t->AT.Address == address && t->AT.TokenUID == tokenUID) {
                return t;
            }
        }
        return nullptr;
    });
}

void Service::setPushState(const store::TicketRef& ticket, parseurl::StateAuthToken state)
{
    if (!ticket) {
        return;
    }
    vault_.ChangeTicket(ticket, [state](parseurl::OtpURL& t) { t.PAT.State = state; });
}

void Service::setGenTime(const store::TicketRef& ticket, std::chrono::sys_seconds end)
{
    if (!ticket) {
        return;
    }
    // Written with the local offset, as the local time it is.
    const long offset = pushauth::localTime(static_cast<std::time_t>(end.time_since_epoch().count())).offsetSeconds;
    vault_.ChangeTicket(ticket, [&](parseurl::OtpURL& t) {
        t.PAT.GenTime = parseurl::Time{end, 0, static_cast<std::int32_t>(offset)};
    });
}

}  // namespace app
