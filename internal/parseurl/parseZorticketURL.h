#pragma once

#include <string>
#include <string_view>

#include "global/error.h"
#include "parseurl/otpurl.h"

namespace parseurl {

// A pasted activation link, without the white space around it: refused with
// "parseurl.fail_format" unless it passes global::CheckUrl and holds no
// blank or control character, otherwise parseZorticketURL, whose result
// must name a request and an address ("parseurl.fail_format" again).
// The key is checked by the activation client, which knows what it opens.
global::Result<ZorURL> AddZorticket(std::string_view text);

// "<scheme>://<identifier>?address=..&key=..&pinLen=..". The scheme is not
// examined; unknown parameters are ignored and a later one overrides an
// earlier one. A link without "://" or "?", or with a parameter lacking "=",
// is refused with "parseurl.fail_format".
global::Result<ZorURL> parseZorticketURL(std::string_view text);

// `text` with everything but the ASCII letters and digits removed.
std::string CleanUUID(std::string_view text);

}  // namespace parseurl
