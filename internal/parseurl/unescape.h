#pragma once

#include <string>
#include <string_view>

#include "global/error.h"

namespace parseurl {

// Percent-decoding by the rules of a URL path segment: "%" and two hex
// digits (either case) become that byte, "+" stays "+", everything else
// passes unchanged. A "%" without two hex digits after it fails with
// `invalid URL escape "<the % and at most two following bytes>"`.
global::Result<std::string> PathUnescape(std::string_view text);

}  // namespace parseurl
