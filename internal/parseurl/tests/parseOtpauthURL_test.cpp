/*
 * Checks how a server's answer, a JSON object holding an otpauth link and account fields, becomes
 * a ticket, and which message comes back when it can't. Most tests build the answer with answer(),
 * vary the link, and look at the ticket from parsed() or the message from errorOf(). The last
 * tests go straight to the helpers for labels, quoting and percent-decoding, whose results show up
 * inside those messages. Messages are compared in full, so a change of wording in the parser has
 * to be made here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "i18n/i18n.h"
#include "parseurl/parseOtpauthURL.h"
#include "parseurl/quote.h"
#include "parseurl/unescape.h"
#include "tests/support/languageguard.h"

namespace {

using parseurl::Answer;
using parseurl::OtpURL;

// Error texts are compared in English; one test checks the Russian ones.
class ParseOtpauth : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so each one starts in English even if an
    // earlier test switched the language.
    testsupport::ScopedLanguage language_{"en"};

    // Fills the three fields an answer must have. "tokenUID" and "authkey" may be absent and are
    // left to the tests that need them. The default type is an ordinary account; "mobileauth"
    // makes a push account.
    static Answer answer(const std::string& otp, const std::string& type = "mobileotp")
    {
        return Answer{{"otp", otp}, {"address", "https://srv.test/api"}, {"type", type}};
    }

    // An accepted link yields a marker text, so a test that expected a refusal fails with a
    // readable difference and does not ask for an error that isn't there.
    static std::string errorOf(const Answer& a)
    {
        auto r = parseurl::ParseOtpauthURL(a);
        return r ? "<no error>" : r.error().Text();
    }

    // Uses EXPECT because googletest's ASSERT macros work only in functions returning void. After
    // a failure the caller gets an empty ticket and its own checks still run.
    static OtpURL parsed(const Answer& a)
    {
        auto r = parseurl::ParseOtpauthURL(a);
        EXPECT_TRUE(r.has_value()) << a.at("otp") << ": " << (r ? "" : r.error().Text());
        return r.value_or(OtpURL{});
    }
};

// With only a secret given, the algorithm, digits and period come from defaults: SHA1, 6 and 30.
// The lower-case secret is stored in upper case, and the state stays unset because no numeric
// parameter was read.
TEST_F(ParseOtpauth, TotpLinkWithDefaults)
{
    const OtpURL t = parsed(answer("otpauth://totp/Example:alice@example.com?secret=jbakq3syrdoz7pza"));
    EXPECT_EQ(t.Type, "totp");
    EXPECT_EQ(t.Issuer, "Example");
    EXPECT_EQ(t.Account, "alice@example.com");
    EXPECT_EQ(t.RawSecret, "JBFHX9CSUMMI2IFV");
    EXPECT_EQ(t.Algorithm, "SHA1");
    EXPECT_EQ(t.Digits, 6);
    EXPECT_EQ(t.Totp.Period, 30);
    EXPECT_EQ(t.Hotp.Counter, 0u);
    EXPECT_EQ(t.PAT.State, parseurl::StateUnset);
    EXPECT_TRUE(t.PAT.GenTime.IsZero());
    // Any query fills the server part from the answer.
    EXPECT_EQ(t.AT.Address, "https://srv.test/api");
    EXPECT_EQ(t.AT.TypeAccount, "mobileotp");
    EXPECT_EQ(t.AT.TokenUID, "");
    EXPECT_EQ(t.AT.Authkey, "");
}

TEST_F(ParseOtpauth, ServerFieldsAndPushState)
{
    // The counter is 2^64 - 1, the largest value accepted. A period is taken for an hotp link as
    // well, so parameters are not matched against the kind.
    Answer a = answer("otpauth://hotp/Bank:bob?digits=8&counter=18446744073709551615&period=60", "mobileauth");
    a["tokenUID"] = "uid-1";
    a["authkey"] = "k3y";
    const OtpURL push = parsed(a);
    EXPECT_EQ(push.Type, "hotp");
    EXPECT_EQ(push.Digits, 8);
    EXPECT_EQ(push.Totp.Period, 60);
    EXPECT_EQ(push.Hotp.Counter, UINT64_MAX);
    EXPECT_EQ(push.PAT.State, parseurl::StatePushReady);
    EXPECT_EQ(push.AT.TokenUID, "uid-1");
    EXPECT_EQ(push.AT.Authkey, "k3y");
    EXPECT_EQ(push.AT.TypeAccount, "mobileauth");

    // The same numeric parameter leads to a different state depending on the answer's type:
    // push-ready for "mobileauth" above, ordinary here.
    EXPECT_EQ(parsed(answer("otpauth://totp/Bank:bob?digits=8")).PAT.State, parseurl::StateOrdinary);
    // Only a numeric parameter sets the state.
    EXPECT_EQ(parsed(answer("otpauth://totp/Bank:bob?secret=AB&issuer=X&algorithm=sha1", "mobileauth")).PAT.State,
              parseurl::StateUnset);
}

TEST_F(ParseOtpauth, AcceptedForms)
{
    struct Case {
        const char* otp;
        const char* type;
        const char* issuer;
        const char* account;
    };
    // The first "/" after the scheme ends the kind, so "totp/dir/acc" gives the label "dir/acc".
    // The label is decoded before it is trimmed, which is why %20 and %09 at its edges vanish like
    // typed blanks. The bytes E3 80 80 and C2 A0 are U+3000 and U+00A0, so trimming must know more
    // than ASCII spaces.
    const Case cases[] = {
        {"totp/Example:alice?secret=AB", "totp", "Example", "alice"},          // no scheme
        {"otpauth://TOTP/Example:alice", "totp", "Example", "alice"},          // kind lower-cased
        {"otpauth:////totp/Example:alice", "totp", "Example", "alice"},        // leading "//" of the path
        {"otpauth://steam/alice", "steam", "", "alice"},                       // any kind is kept
        {"otpauth://totp/%20%20Iss%20:%09acc%20", "totp", "Iss", "acc"},       // trimmed
        {"otpauth://totp/a+b:c+d", "totp", "a+b", "c+d"},                      // "+" is not a space
        {"otpauth://totp/Iss:acc:more", "totp", "Iss", "acc:more"},            // first ":" splits
        {"otpauth://totp/dir/acc", "totp", "", "dir/acc"},                     // first "/" splits
        {"otpauth://totp/%D0%98%D0%BC%D1%8F", "totp", "", "\xD0\x98\xD0\xBC\xD1\x8F"},
        {"otpauth://totp/\xE3\x80\x80X\xC2\xA0", "totp", "", "X"},             // Unicode spaces trimmed
    };
    for (const auto& c : cases) {
        const OtpURL t = parsed(answer(c.otp));
        EXPECT_EQ(t.Type, c.type) << c.otp;
        EXPECT_EQ(t.Issuer, c.issuer) << c.otp;
        EXPECT_EQ(t.Account, c.account) << c.otp;
    }
}

// The server fields are copied only while a query is read. A bare "?" counts as no query, so the
// address and type stay empty although the answer holds both.
TEST_F(ParseOtpauth, NoQueryLeavesServerPartEmpty)
{
    for (const char* otp : {"otpauth://totp/Iss:acc", "otpauth://totp/Iss:acc?"}) {
        const OtpURL t = parsed(answer(otp));
        EXPECT_EQ(t.AT.Address, "") << otp;
        EXPECT_EQ(t.AT.TypeAccount, "") << otp;
    }
}

TEST_F(ParseOtpauth, Parameters)
{
    // Parameters are applied from left to right and each overwrites what came before: digits is
    // first 10, decoded from %31%30, and then 7; the algorithm is first SHA256 and then SHA-512.
    // The value %3D decodes to "=".
    const OtpURL t = parsed(answer(
        "otpauth://totp/Iss:acc?algorithm=sha256&issuer=&secret=ab%3D&digits=%31%30&digits=7&algorithm=SHA-512"));
    EXPECT_EQ(t.Issuer, "");            // empty issuer parameter replaces the label's
    EXPECT_EQ(t.RawSecret, "AB=");      // decoded, upper-cased
    EXPECT_EQ(t.Digits, 7);             // last value wins
    EXPECT_EQ(t.Algorithm, "SHA-512");  // stored as written, means SHA-1
    EXPECT_EQ(parsed(answer("otpauth://totp/Iss:acc?algorithm=sha512")).Algorithm, "SHA512");
    EXPECT_EQ(parsed(answer("otpauth://totp/Iss:acc?issuer=%20Other%20")).Issuer, " Other ");  // not trimmed
    // A count beyond the signed range wraps; such a ticket yields no code.
    EXPECT_EQ(parsed(answer("otpauth://totp/Iss:acc?digits=18446744073709551615")).Digits, -1);
}

TEST_F(ParseOtpauth, Errors)
{
    // Grouped in the order the link is taken apart: scheme, kind and label, label contents, then
    // parameters. The scheme is case-sensitive, unlike the kind. A trailing "&" adds one more
    // parameter with an empty name, and a name without "=" has an empty value, which is no
    // integer. Values are decoded before they are quoted in a message, so counter=%0A is shown as
    // \n, while parameter names appear as written.
    const std::pair<const char*, const char*> cases[] = {
        {"OTPAUTH://totp/Iss:acc?secret=AB", "invalid data format"},
        {"http://totp/Iss:acc", "invalid data format"},
        {" otpauth://totp/Iss:acc", "invalid data format"},
        {"otpauth://totp", "invalid type/label"},
        {"otpauth:///acc", "invalid type/label"},
        {"otpauth://totp/", "invalid type/label"},
        {"otpauth://totp/?secret=AB", "invalid type/label"},
        {"otpauth://", "invalid type/label"},
        {"otpauth://totp/:acc", "invalid label: empty issuer field"},
        {"otpauth://totp/%20:acc", "invalid label: empty issuer field"},
        {"otpauth://totp/Iss:", "invalid label: empty account name"},
        {"otpauth://totp/Iss:%20%0A", "invalid label: empty account name"},
        {"otpauth://totp/Iss%zz", "invalid label: invalid URL escape \"%zz\""},
        {"otpauth://totp/Iss:acc?image=http://x", "invalid parameter \"image\""},
        {"otpauth://totp/Iss:acc?secret=AB&", "invalid parameter \"\""},
        {"otpauth://totp/Iss:acc?Secret=AB", "invalid parameter \"Secret\""},
        {"otpauth://totp/Iss:acc?a%22b\"=1", "invalid parameter \"a%22b\\\"\""},  // keys are not decoded
        {"otpauth://totp/Iss:acc?foo=-1", "invalid parameter \"foo\""},           // key reported first
        {"otpauth://totp/Iss:acc?digits=-1", "invalid integer value \"-1\""},
        {"otpauth://totp/Iss:acc?digits=", "invalid integer value \"\""},
        {"otpauth://totp/Iss:acc?period", "invalid integer value \"\""},
        {"otpauth://totp/Iss:acc?period=+30", "invalid integer value \"+30\""},
        {"otpauth://totp/Iss:acc?period=1_0", "invalid integer value \"1_0\""},
        {"otpauth://totp/Iss:acc?counter=18446744073709551616", "invalid integer value \"18446744073709551616\""},
        {"otpauth://totp/Iss:acc?counter=%0A", "invalid integer value \"\\n\""},
        {"otpauth://totp/Iss:acc?secret=A%G1", "invalid value: invalid URL escape \"%G1\""},
        {"otpauth://totp/Iss:acc?secret=AB%", "invalid value: invalid URL escape \"%\""},
        {"otpauth://totp/Iss:acc?secret=AB%4", "invalid value: invalid URL escape \"%4\""},
    };
    for (const auto& [otp, text] : cases) {
        EXPECT_EQ(errorOf(answer(otp)), text) << otp;
    }
}

TEST_F(ParseOtpauth, MissingOrMistypedAnswerFields)
{
    const std::string otp = "otpauth://totp/Iss:acc?secret=AB";
    // "otp", "address" and "type" must be present as strings. "tokenUID" and "authkey" may be
    // missing, but once present they must be strings too. Null, a number and an array get the same
    // message as an absent field.
    const std::pair<Answer, const char*> cases[] = {
        {Answer{{"address", "a"}, {"type", "t"}}, "invalid data: field \"otp\" is missing or not a string"},
        {Answer{{"otp", 5.0}, {"address", "a"}, {"type", "t"}}, "invalid data: field \"otp\" is missing or not a string"},
        {Answer{{"otp", otp}, {"type", "t"}}, "invalid data: field \"address\" is missing or not a string"},
        {Answer{{"otp", otp}, {"address", "a"}, {"type", nullptr}},
         "invalid data: field \"type\" is missing or not a string"},
        {Answer{{"otp", otp}, {"address", "a"}, {"type", "t"}, {"tokenUID", 1.0}},
         "invalid data: field \"tokenUID\" is missing or not a string"},
        {Answer{{"otp", otp}, {"address", "a"}, {"type", "t"}, {"authkey", nlohmann::json::array()}},
         "invalid data: field \"authkey\" is missing or not a string"},
    };
    for (const auto& [a, text] : cases) {
        EXPECT_EQ(errorOf(a), text);
    }
}

TEST_F(ParseOtpauth, TranslatedErrorsFollowTheLanguage)
{
    // Switches after the fixture has set English. Only the reason is translated; the "invalid
    // label: " prefix stays as it is.
    i18n::SetLanguage("ru");
    EXPECT_EQ(errorOf(answer("HTTP://totp/Iss:acc")), "неверный формат данных");
    EXPECT_EQ(errorOf(answer("otpauth://totp/:acc")), "invalid label: пустое поле issuer");
    EXPECT_EQ(errorOf(answer("otpauth://totp/Iss:")), "invalid label: пустое имя аккаунта");
}

// The label is decoded first and split afterwards, so %3A acts as a separator just like a typed
// ":". Both calls use the same ticket, which shows that a label with an issuer replaces the one
// set earlier.
TEST(ParseLabel, FillsOnlyIssuerAndAccount)
{
    OtpURL t;
    t.Issuer = "old";
    ASSERT_TRUE(parseurl::parseLabel(t, "acc%40host"));
    EXPECT_EQ(t.Issuer, "old");  // no ":" leaves the issuer alone
    EXPECT_EQ(t.Account, "acc@host");
    ASSERT_TRUE(parseurl::parseLabel(t, "New%3Aacc"));  // an encoded ":" splits too
    EXPECT_EQ(t.Issuer, "New");
    EXPECT_EQ(t.Account, "acc");
}

TEST(Quote, EscapesLikeErrorMessagesShowValues)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", R"("")"},
        {"abc ~", R"("abc ~")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
        {std::string("\x00\x01\x1f\x7f", 4), R"("\x00\x01\x1f\x7f")"},
        {"\xff\xfe", R"("\xff\xfe")"},                     // not UTF-8
        {"\xed\xa0\x80", R"("\xed\xa0\x80")"},             // a surrogate is not valid UTF-8
        {"\xc0\xaf", R"("\xc0\xaf")"},                     // overlong
        {"\xe2\x82", R"("\xe2\x82")"},                     // truncated
        {"\xd0\x98\xd0\xbc\xd1\x8f \xe2\x82\xac \xf0\x9f\x98\x80", "\"\xd0\x98\xd0\xbc\xd1\x8f \xe2\x82\xac \xf0\x9f\x98\x80\""},
        {"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},              // a real U+FFFD prints
        {"\xc2\x85", R"("\u0085")"},                       // C1 control
        {"\xc2\xa0", R"("\u00a0")"},                       // no-break space
        {"\xe2\x80\x8b\xef\xbb\xbf", R"("\u200b\ufeff")"},  // format characters
        {"\xee\x80\x80", R"("\ue000")"},                   // private use
        {"\xf3\xb0\x80\x80", R"("\U000f0000")"},
    };
    for (const auto& [text, want] : cases) {
        EXPECT_EQ(parseurl::Quote(text), want) << want;
    }
}

TEST(PathUnescape, DecodesAndReportsTheFirstBadEscape)
{
    // A "+" stays a plus here, and the result isn't decoded a second time: %25zz becomes %zz and
    // is no error.
    const std::pair<const char*, const char*> good[] = {
        {"", ""}, {"%41%62", "Ab"}, {"%e2%82%AC", "\xe2\x82\xac"}, {"a+b c", "a+b c"}, {"%25zz", "%zz"},
    };
    for (const auto& [text, want] : good) {
        auto r = parseurl::PathUnescape(text);
        ASSERT_TRUE(r) << text;
        EXPECT_EQ(*r, want);
    }
    // The message quotes the "%" and at most two bytes after it, so "%41%%41" passes its first
    // escape and fails on "%%4". Those bytes go through the same quoting as other values: D0 BF is
    // a whole letter and prints, while a lone D0 is not valid UTF-8 and appears as \xd0.
    const std::pair<const char*, const char*> bad[] = {
        {"%", R"(invalid URL escape "%")"},
        {"ab%4", R"(invalid URL escape "%4")"},
        {"%4g%zz", R"(invalid URL escape "%4g")"},
        {"%41%%41", R"(invalid URL escape "%%4")"},
        {"%\xd0\xbf", "invalid URL escape \"%\xd0\xbf\""},
        {"%\xd0", R"(invalid URL escape "%\xd0")"},
    };
    for (const auto& [text, want] : bad) {
        auto r = parseurl::PathUnescape(text);
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error().Text(), want);
    }
}

}  // namespace
