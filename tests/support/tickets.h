#pragma once

#include <cstdint>
#include <string>

#include "parseurl/otpurl.h"

namespace testsupport {

// Base32 of the RFC 4226 / RFC 6238 SHA-1 seed "12345678901234567890", so
// the codes of a ticket built with it are the published ones.
inline const std::string kRfcSecret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

// The tickets the tests put into a store, filled as a scanned link fills
// them. A test that needs another field sets it on the result.

// A six-digit, 30-second SHA-1 TOTP account.
inline parseurl::OtpURL TotpTicket(std::string issuer = "Issuer", std::string account = "account",
                                   std::string secret = kRfcSecret)
{
    parseurl::OtpURL t;
    t.Type = "totp";
    t.Issuer = std::move(issuer);
    t.Account = std::move(account);
    t.RawSecret = std::move(secret);
    t.Algorithm = "SHA1";
    t.Digits = 6;
    t.Totp.Period = 30;
    return t;
}

// A six-digit SHA-1 HOTP account whose next code is the one of `counter`.
inline parseurl::OtpURL HotpTicket(std::string issuer = "Issuer", std::string account = "account",
                                   std::uint64_t counter = 0, std::string secret = kRfcSecret)
{
    parseurl::OtpURL t = TotpTicket(std::move(issuer), std::move(account), std::move(secret));
    t.Type = "hotp";
    t.Hotp.Counter = counter;
    return t;
}

// A push account: a TOTP account that the server at `address` knows as
// `tokenUID` and whose answers `authkey` signs. Its account name is the
// token UID.
inline parseurl::OtpURL PushTicket(std::string issuer, std::string address, std::string tokenUID = "uid-1",
                                   std::string authkey = "", std::string secret = kRfcSecret)
{
    parseurl::OtpURL t = TotpTicket(std::move(issuer), tokenUID, std::move(secret));
    t.AT.Address = std::move(address);
    t.AT.Authkey = std::move(authkey);
    t.AT.TypeAccount = "mobileauth";
    t.AT.TokenUID = std::move(tokenUID);
    return t;
}

}  // namespace testsupport
