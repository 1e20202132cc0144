#pragma once

#include <string_view>

namespace parseurl {

// What an account at an organisation's server is for: codes the user types
// (Otp) or login requests the user answers (Push). Tickets and activation
// answers carry it as text; these two functions are the only places that
// know the words.
enum class AccountKind { Otp, Push };

// The kind the text names: Push for "mobileauth" (compared exactly), Otp for
// anything else, "mobileotp" and the empty text of a ticket added by hand
// included.
AccountKind ReadAccountKind(std::string_view text);

// The word for `kind` in the ticket file and in the activation answer.
std::string_view AccountKindText(AccountKind kind);

}  // namespace parseurl
