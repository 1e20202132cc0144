#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "global/error.h"

namespace client {

// Standard Base64 (RFC 4648 section 4: "+" and "/", "=" padding). Empty
// when libcrypto cannot be loaded.
std::string Base64Encode(std::span<const unsigned char> data);

// Base64 with the URL-safe alphabet ("-" and "_") and "=" padding (RFC 4648
// section 5). The padding is required; characters of the standard alphabet
// are refused. Errors read "illegal base64 data at input byte N".
global::Result<std::vector<unsigned char>> Base64URLDecode(std::string_view text);

}  // namespace client
