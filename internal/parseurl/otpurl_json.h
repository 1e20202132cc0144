#pragma once

#include <nlohmann/json.hpp>

#include "parseurl/otpurl.h"

namespace parseurl {

// The ticket's JSON form inside data.cfg: keys named like the fields, in
// field order, nested records as nested objects, GenTime as RFC 3339 text.
void to_json(nlohmann::ordered_json& j, const OtpURL& t);
// Reading ignores unknown keys and leaves missing keys at zero. A value of
// the wrong kind throws nlohmann::json::exception; callers turn it into an
// error.
void from_json(const nlohmann::ordered_json& j, OtpURL& t);

}  // namespace parseurl
