#pragma once

#include <string>
#include <string_view>

#include "global/error.h"
#include "parseurl/otpurl.h"

namespace parseurl {

// "2006-01-02T15:04:05.999999999Z07:00": the fraction only when it is not
// zero, without trailing zeros; "Z" for offset 0, else ±hh:mm. The zero time
// is "0001-01-01T00:00:00Z".
std::string FormatRFC3339(const Time& t);

// Reads the form above (any fraction length up to nine digits, "Z" or
// ±hh:mm) back into a Time that keeps its offset.
global::Result<Time> ParseRFC3339(std::string_view text);

}  // namespace parseurl
