#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "parseurl/otpurl.h"

namespace app {

using TimePoint = std::chrono::system_clock::time_point;

// The TOTP code of `ticket` at `now`: the moving factor is the Unix time in
// whole seconds divided by Totp.Period, rounded down. Empty when the period
// is 0 or below or the ticket cannot produce a code.
std::string totpCode(const parseurl::OtpURL& ticket, TimePoint now);

// The HOTP code of `ticket` for its stored counter; empty when it cannot
// produce one.
std::string hotpCode(const parseurl::OtpURL& ticket);

// What a HOTP card shows before its code is revealed: "_ " once per digit.
// Empty for a digit count the code itself refuses.
std::string hotpMask(std::int64_t digits);

}  // namespace app
