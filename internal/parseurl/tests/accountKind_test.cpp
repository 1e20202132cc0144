#include <gtest/gtest.h>

#include "parseurl/accountKind.h"
#include "parseurl/otpurl.h"

namespace {

using parseurl::AccountKind;

// Only the exact push word makes a push account; a ticket with any other
// text, or none, is never asked about login requests.
TEST(AccountKindTest, ReadsTheStoredText)
{
    const std::pair<const char*, AccountKind> cases[] = {
        {"mobileauth", AccountKind::Push}, {"mobileotp", AccountKind::Otp},  {"", AccountKind::Otp},
        {"MobileAuth", AccountKind::Otp},  {"mobileauth ", AccountKind::Otp}, {"push", AccountKind::Otp},
    };
    for (const auto& [text, kind] : cases) {
        EXPECT_EQ(parseurl::ReadAccountKind(text), kind) << text;
        parseurl::AccountTicket at;
        at.TypeAccount = text;
        EXPECT_EQ(at.Kind(), kind) << text;
    }
}

// The activation answer's member name becomes the ticket's text, which must
// read back as the same kind.
TEST(AccountKindTest, TextReadsBackAsItsKind)
{
    for (const auto kind : {AccountKind::Otp, AccountKind::Push}) {
        EXPECT_EQ(parseurl::ReadAccountKind(parseurl::AccountKindText(kind)), kind);
    }
}

}  // namespace
