#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "global/error.h"

namespace global {

// RFC 4648 Base32 with the standard alphabet (A-Z, 2-7) and "=" padding to a
// multiple of eight characters.
std::string Base32Encode(std::span<const unsigned char> data);

// Decodes padded standard Base32. Line breaks (CR, LF) are skipped first. A
// character outside the alphabet, a missing or misplaced "=" or a padding
// length that RFC 4648 does not allow gives the error
// "illegal base32 data at input byte N" (N counted without line breaks).
Result<std::vector<unsigned char>> Base32Decode(std::string_view text);

}  // namespace global
