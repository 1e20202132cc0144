#pragma once

// The made-up accounts the benchmarks fill their stores with.

#include <memory>
#include <string>

#include "parseurl/otpurl.h"
#include "tests/support/tickets.h"

namespace bench {

// A six-digit, 30-second TOTP account numbered `i`.
inline std::shared_ptr<parseurl::OtpURL> sampleAccount(int i)
{
    return std::make_shared<parseurl::OtpURL>(testsupport::TotpTicket(
        "Issuer " + std::to_string(i), "user" + std::to_string(i) + "@example.com", "JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP"));
}

}  // namespace bench
