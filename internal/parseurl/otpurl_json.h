#pragma once

#include <nlohmann/json.hpp>

#include "parseurl/otpurl.h"

namespace parseurl {

// The ticket's JSON form inside data.cfg: keys named like the fields, in
// field order, nested records as nested objects, GenTime as RFC 3339 text.
// A GenTime that text cannot carry (year outside 0..9999, offset of a day or
// more) throws nlohmann::json::exception rather than write an unreadable file.
void to_json(nlohmann::ordered_json& j, const OtpURL& t);
// Reading ignores unknown keys; a missing or null member leaves its field as
// it was. A value of the wrong kind (also a number with a fraction or an
// exponent in an integer field, a negative Counter, an unreadable GenTime)
// throws nlohmann::json::exception; callers turn it into an error.
void from_json(const nlohmann::ordered_json& j, OtpURL& t);

}  // namespace parseurl
