// The parsers handle account secrets and activation keys. Every heap block
// they free must have been wiped first; the freed-block scan (which replaces
// this program's operator new and delete) looks for the secret in each one.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "i18n/i18n.h"
#include "parseurl/parseOtpauthURL.h"
#include "parseurl/parseZorticketURL.h"
#include "tests/support/freedscan.h"
#include "tests/support/languageguard.h"

namespace {

using testsupport::UnwipedCopies;

// Long enough to live on the heap, not inside a string object.
constexpr const char* kSecret = "JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP";
constexpr const char* kOther = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
constexpr const char* kAuthkey = "authkey-0123456789-abcdefghijklmnop";

std::string* volatile escaped = nullptr;

class FreedSecrets : public ::testing::Test {
protected:
    testsupport::ScopedLanguage language_{"en"};
};

TEST_F(FreedSecrets, ScannerSeesAnUnwipedCopy)
{
    EXPECT_EQ(UnwipedCopies(kSecret,
                            [] {
                                std::string copy(kSecret);
                                escaped = &copy;  // keeps the compiler from eliding the block
                            }),
              1u);
}

TEST_F(FreedSecrets, OtpauthDelivery)
{
    const std::string secret = kSecret;
    const std::string links[] = {
        "otpauth://totp/Iss:acc?secret=" + secret + "&digits=8",       // accepted
        "otpauth://totp/Iss:acc?secret=" + secret + "&image=x",        // refused after the secret
        "otpauth://totp/Iss:acc?secret=" + secret + "%zz",             // refused while decoding it
        "otpauth://totp/Iss:acc?secret=" + secret + "&secret=" + kOther,  // replaced by a later one
    };
    for (const auto& link : links) {
        parseurl::Answer answer{{"otp", link}, {"address", "https://a"}, {"type", "mobileauth"}};
        answer["authkey"] = kAuthkey;
        global::Result<parseurl::OtpURL> first = global::Fail("not run");
        global::Result<parseurl::OtpURL> second = global::Fail("not run");
        EXPECT_EQ(UnwipedCopies(kSecret, [&] { first = parseurl::ParseOtpauthURL(answer); }), 0u) << link;
        EXPECT_EQ(UnwipedCopies(kAuthkey, [&] { second = parseurl::ParseOtpauthURL(answer); }), 0u) << link;
    }
}

TEST_F(FreedSecrets, ActivationLinkKey)
{
    const std::string key = kSecret;
    const std::string links[] = {
        "zorticket://id?address=https://h&key=" + key,           // accepted
        "zorticket://id?key=" + key + "&address=https://h&bad",  // refused after the key
        "zorticket://id?address=https://h&key=" + key + "%4",   // refused while decoding it
        "zorticket://id?address=https://h&key=" + key + "&key=" + kOther,
    };
    for (const auto& link : links) {
        global::Result<parseurl::ZorURL> result = global::Fail("not run");
        EXPECT_EQ(UnwipedCopies(kSecret, [&] { result = parseurl::AddZorticket(link); }), 0u) << link;
    }
}

}  // namespace
