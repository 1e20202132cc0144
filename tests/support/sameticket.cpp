#include "tests/support/sameticket.h"

#include <cstdint>
#include <string>

namespace testsupport {

namespace {

// Adds "name: got X, want Y" to `diff` when the two values differ.
template <class T>
void compare(std::string& diff, const char* name, const T& got, const T& want)
{
    if (got == want) {
        return;
    }
    diff += "\n  ";
    diff += name;
    diff += ": got " + ::testing::PrintToString(got) + ", want " + ::testing::PrintToString(want);
}

}  // namespace

::testing::AssertionResult SameTicket(const parseurl::OtpURL& got, const parseurl::OtpURL& want)
{
    std::string diff;
    compare(diff, "Type", got.Type, want.Type);
    compare(diff, "Issuer", got.Issuer, want.Issuer);
    compare(diff, "Account", got.Account, want.Account);
    compare(diff, "RawSecret", got.RawSecret, want.RawSecret);
    compare(diff, "Algorithm", got.Algorithm, want.Algorithm);
    compare(diff, "Digits", got.Digits, want.Digits);
    compare(diff, "Totp.Period", got.Totp.Period, want.Totp.Period);
    compare(diff, "Hotp.Counter", got.Hotp.Counter, want.Hotp.Counter);
    compare(diff, "AT.Address", got.AT.Address, want.AT.Address);
    compare(diff, "AT.Authkey", got.AT.Authkey, want.AT.Authkey);
    compare(diff, "AT.TypeAccount", got.AT.TypeAccount, want.AT.TypeAccount);
    compare(diff, "AT.TokenUID", got.AT.TokenUID, want.AT.TokenUID);
    compare(diff, "PAT.GenTime seconds", got.PAT.GenTime.Seconds.time_since_epoch().count(),
            want.PAT.GenTime.Seconds.time_since_epoch().count());
    compare(diff, "PAT.GenTime.Nanos", got.PAT.GenTime.Nanos, want.PAT.GenTime.Nanos);
    compare(diff, "PAT.GenTime.OffsetSeconds", got.PAT.GenTime.OffsetSeconds, want.PAT.GenTime.OffsetSeconds);
    compare(diff, "PAT.State", static_cast<std::int64_t>(got.PAT.State), static_cast<std::int64_t>(want.PAT.State));
    if (diff.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the tickets differ:" << diff;
}

}  // namespace testsupport
