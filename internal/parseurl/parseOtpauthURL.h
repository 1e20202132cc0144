#pragma once

#include <string_view>

#include "global/error.h"
#include "global/secretjson.h"
#include "parseurl/otpurl.h"

namespace parseurl {

// The decoded activation answer: "otp" (the otpauth link), "address" and
// "type" (texts, required), "tokenUID" and "authkey" (texts, optional). It
// holds the account's secret and signing key, so its memory is wiped when
// given back.
using Answer = global::SecretJSON::object_t;

// A new ticket from an activation answer, or the error shown to the user.
global::Result<OtpURL> ParseOtpauthURL(const Answer& answer);

// Fills `ticket.Issuer` and `ticket.Account` from a percent-encoded label
// "issuer:account" or "account", both trimmed; neither may end up empty.
global::Status parseLabel(OtpURL& ticket, std::string_view label);

}  // namespace parseurl
