#pragma once

// The made-up accounts the benchmarks fill their stores with.

#include <memory>
#include <string>

#include "parseurl/otpurl.h"

namespace bench {

// A six-digit, 30-second TOTP account numbered `i`.
inline std::shared_ptr<parseurl::OtpURL> sampleAccount(int i)
{
    auto t = std::make_shared<parseurl::OtpURL>();
    t->Type = "totp";
    t->Issuer = "Issuer " + std::to_string(i);
    t->Account = "user" + std::to_string(i) + "@example.com";
    t->RawSecret = "JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP";
    t->Digits = 6;
    t->Totp.Period = 30;
    return t;
}

}  // namespace bench
