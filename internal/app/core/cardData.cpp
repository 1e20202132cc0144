// What an account card reads about its ticket besides the code. Each call
// takes the store's shared lock for one ticket only, so a refresh costs the
// same however many tickets are out of sight.

#include <mutex>

#include "app/core/service.h"
#include "app/core/shared.h"

namespace app {
namespace {

// The ticket at `position` under the caller's lock, or null.
const parseurl::OtpURL* at(const store::UserData& data, std::int64_t position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= data.Tickets.size()) {
        return nullptr;
    }
    return data.Tickets[position].get();
}

}  // namespace

Service::CardData Service::returnCardData(std::int64_t position)
{
    auto reader = RLocker();
    std::lock_guard lock(reader);
    const auto* ticket = at(Data, position);
    if (ticket == nullptr) {
        return {};
    }
    return {ticket->Issuer, ticket->Account, ticket->Type};
}

bool Service::checkTypeAccount(std::int64_t position)
{
    auto reader = RLocker();
    std::lock_guard lock(reader);
    const auto* ticket = at(Data, position);
    return ticket != nullptr && ticket->AT.Kind() == parseurl::AccountKind::Push;
}

StateColor Service::checkColorState(std::int64_t position)
{
    std::string address;
    {
        auto reader = RLocker();
        std::lock_guard lock(reader);
        const auto* ticket = at(Data, position);
        if (ticket == nullptr || ticket->AT.Kind() != parseurl::AccountKind::Push) {
            return {gray, std::nullopt};
        }
        address = ticket->AT.Address;
    }
    // A server the survey has not talked to yet has no entry.
    if (auto state = SM.Load(address)) {
        return *state;
    }
    return {gray, std::nullopt};
}

store::TicketRef Service::ticketRefAt(std::int64_t position)
{
    auto reader = RLocker();
    std::lock_guard lock(reader);
    if (at(Data, position) == nullptr) {
        return nullptr;
    }
    return Data.Tickets[position];
}

std::size_t Service::ticketCount()
{
    auto reader = RLocker();
    std::lock_guard lock(reader);
    return Data.Tickets.size();
}

}  // namespace app
