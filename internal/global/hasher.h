#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <openssl/evp.h>

namespace global {

// The hash of a ticket's HMAC: "SHA256" selects SHA-256, "SHA512" selects
// SHA-512, compared without regard to case; every other name, "SHA1" and the
// empty text included, selects SHA-1. Null when libcrypto cannot be loaded.
const EVP_MD* Hasher(std::string_view algorithm);

// Longest code (and HOTP mask) a ticket may ask for. The digit count comes
// from a server's link and is padded to, so an absurd value must not turn
// into an absurd allocation.
inline constexpr std::int64_t kMaxDigits = 64;

// The one-time code of RFC 4226 for the moving factor `counter`:
// HMAC(Hasher(algorithm)) keyed with the Base32 `secret` ("=" added up to a
// multiple of eight characters) over the counter as 8 big-endian bytes,
// dynamic truncation to a 31-bit number, reduced modulo 10^digits (from 10
// digits on the number is used whole) and zero-padded to `digits`
// characters. 0 digits give "0". A secret that is not Base32 or a digit
// count below 0 or above kMaxDigits gives the empty text.
std::string OneTimeCode(std::string_view secret, std::string_view algorithm, std::int64_t digits,
                        std::uint64_t counter);

}  // namespace global
