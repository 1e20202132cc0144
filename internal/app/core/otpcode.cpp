#include <algorithm>
#include <mutex>
#include <optional>

#include "app/core/otpcode.h"
#include "app/core/service.h"
#include "global/hasher.h"
#include "global/wipe.h"

namespace app {
namespace {

// The fields a code is computed from, copied under the shared lock so the
// computation itself holds no lock, and the ticket they came from, whose
// HOTP state decides whether its code shows. The secret is wiped when it
// goes.
class CodeSource {
public:
    // `from` is held weakly: a copy of the reference would keep a ticket
    // deleted meanwhile from being wiped.
    explicit CodeSource(const store::TicketRef& from) : from_(from)
    {
        const parseurl::OtpURL& t = *from;
        ticket_.Type = t.Type;
        ticket_.RawSecret = t.RawSecret;
        ticket_.Algorithm = t.Algorithm;
        ticket_.Digits = t.Digits;
        ticket_.Totp = t.Totp;
        ticket_.Hotp = t.Hotp;
    }
    CodeSource(const CodeSource&) = delete;
    CodeSource& operator=(const CodeSource&) = delete;
    ~CodeSource() { global::Wipe(ticket_.RawSecret); }

    const parseurl::OtpURL& operator*() const { return ticket_; }
    const parseurl::OtpURL* operator->() const { return &ticket_; }
    const WeakTicket& From() const { return from_; }

private:
    parseurl::OtpURL ticket_;
    WeakTicket from_;
};

std::optional<CodeSource> ticketAt(Service& service, std::int64_t position)
{
    const auto ticket = service.vault().TicketAt(position);
    if (!ticket) {
        return std::nullopt;
    }
    return service.vault().Read(
        [&ticket](const store::UserData&) { return std::optional<CodeSource>(std::in_place, ticket); });
}

std::optional<CodeSource> ticketWithToken(Service& service, std::string_view address, std::string_view tokenUID)
{
    return service.vault().Read([&](const store::UserData& data) -> std::optional<CodeSource> {
        for (const auto& ticket : data.Tickets) {
            if (ticket && ticket->AT.Address == address && ticket->AT.TokenUID == tokenUID) {
                return std::optional<CodeSource>(std::in_place, ticket);
            }
        }
        return std::nullopt;
    });
}

// Whole periods since the Unix epoch, rounded down also before it.
std::uint64_t timeStep(TimePoint now, std::int64_t period)
{
    const std::int64_t seconds = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
    std::int64_t step = seconds / period;
    if (seconds % period < 0) {
        --step;
    }
    return static_cast<std::uint64_t>(step);
}

// A HOTP card shows its code only once its next-code button was pressed in
// this run of the program.
std::string hotpShown(const HotpMap& states, const CodeSource& ticket)
{
    return states.Load(ticket.From()).has_value() ? hotpCode(*ticket) : hotpMask(ticket->Digits);
}

}  // namespace

std::string totpCode(const parseurl::OtpURL& ticket, TimePoint now)
{
    if (ticket.Totp.Period <= 0) {
        return {};
    }
    return global::OneTimeCode(ticket.RawSecret, ticket.Algorithm, ticket.Digits, timeStep(now, ticket.Totp.Period));
}

std::string hotpCode(const parseurl::OtpURL& ticket)
{
    return global::OneTimeCode(ticket.RawSecret, ticket.Algorithm, ticket.Digits, ticket.Hotp.Counter);
}

std::string hotpMask(std::int64_t digits)
{
    if (digits < 0 || digits > global::kMaxDigits) {
        return {};
    }
    std::string mask;
    for (std::int64_t i = 0; i < digits; ++i) {
        mask += "_ ";
    }
    return mask;
}

std::string Service::updateOtpCode(std::int64_t position)
{
    return updateOtpCode(position, clock().Now());
}

std::string Service::updateOtpCode(std::int64_t position, TimePoint now)
{
    // One snapshot of the ticket, so the kind and the fields agree.
    const auto ticket = ticketAt(*this, position);
    if (!ticket) {
        return {};
    }
    if ((*ticket)->Type == "totp") {
        return totpCode(**ticket, now);
    }
    if ((*ticket)->Type == "hotp") {
        return hotpShown(hotpMap_, *ticket);
    }
    return {};
}

std::string Service::updateTotpCode(std::int64_t position)
{
    return updateTotpCode(position, clock().Now());
}

std::string Service::updateTotpCode(std::int64_t position, TimePoint now)
{
    const auto ticket = ticketAt(*this, position);
    return ticket ? totpCode(**ticket, now) : std::string();
}

std::string Service::updateHotpCode(std::int64_t position)
{
    const auto ticket = ticketAt(*this, position);
    return ticket ? hotpShown(hotpMap_, *ticket) : std::string();
}

std::string Service::totpToken(std::string_view address, std::string_view tokenUID)
{
    return totpToken(address, tokenUID, clock().Now());
}

std::string Service::totpToken(std::string_view address, std::string_view tokenUID, TimePoint now)
{
    const auto ticket = ticketWithToken(*this, address, tokenUID);
    return ticket ? totpCode(**ticket, now) : std::string();
}

Status Service::incrementCounter(std::int64_t position)
{
    return incrementCounter(weakTicketAt(position));
}

Status Service::incrementCounter(const WeakTicket& ticket)
{
    // Found by identity in the list, without taking a reference of our own:
    // a ticket deleted meanwhile is left alone, and wiped by its deleter.
    const bool found = vault_.Change([&ticket](store::UserData& data) {
        const auto it = std::ranges::find_if(data.Tickets, [&ticket](const store::TicketRef& t) {
            return t && !t.owner_before(ticket) && !ticket.owner_before(t);
        });
        if (it == data.Tickets.end()) {
            return false;
        }
        ++(*it)->Hotp.Counter;
        return true;
    });
    if (!found) {
        return {};
    }
    return vault_.SaveTickets();
}

}  // namespace app
