#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "parseurl/otpurl.h"
#include "store/service.h"

namespace app {

// How an add flow ended, as its request worker or the duplicate question
// reports it to the flow: a ticket went into the store, or it did not (the
// error, if any, is already on screen).
enum class AddOutcome { Add, Error };

// Two tickets are the same account when their issuers and their account
// names are equal byte for byte.
bool sameAccount(const parseurl::OtpURL& a, const parseurl::OtpURL& b);

// The position of the first ticket that is the same account as `ticket`.
std::optional<std::size_t> findDublicate(const std::vector<store::TicketRef>& tickets,
                                         const parseurl::OtpURL& ticket);

// Puts `ticket` in place of the one at `position` when that one is still the
// same account. The list may have changed while the user was asked (a
// withdrawn account removed, say): then the position is gone or holds
// another account, which must not be lost, and `ticket` is appended instead.
// True when it replaced.
bool overwriteOrAppend(store::UserData& data, std::size_t position, store::TicketRef ticket);

}  // namespace app
