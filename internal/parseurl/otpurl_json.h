#pragma once

#include <nlohmann/json.hpp>

#include "global/secretjson.h"
#include "parseurl/otpurl.h"

namespace parseurl {

// The ticket's JSON form inside data.cfg: keys named like the fields, in
// field order, nested records as nested objects, GenTime as RFC 3339 text.
// A GenTime whose wall clock cannot be written in its own offset (past year
// 9999 there, or an offset of a day or more) is written as the same instant
// in UTC; one that cannot be written at all (year outside 0..9999 in UTC)
// throws nlohmann::json::exception rather than write an unreadable file.
// The SecretJSON forms are for the ticket file, whose text holds the secrets.
void to_json(nlohmann::ordered_json& j, const OtpURL& t);
void to_json(global::SecretJSON& j, const OtpURL& t);
// Reading ignores unknown keys; a missing or null member leaves its field as
// it was. A value of the wrong kind (also a number with a fraction or an
// exponent in an integer field, a negative Counter, an unreadable GenTime)
// throws nlohmann::json::exception; callers turn it into an error.
void from_json(const nlohmann::ordered_json& j, OtpURL& t);
void from_json(const global::SecretJSON& j, OtpURL& t);

}  // namespace parseurl
