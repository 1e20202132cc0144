/*
 * Pins down how a ticket is kept as JSON and how the time inside it is kept as RFC 3339 text, in
 * both directions. Most JSON tests build a ticket, send it through write() and read() and compare
 * the result with SameTicket or an exact string; those that need a ticket already filled in, or an
 * error, call from_json directly. The JSON side reports trouble by throwing a nlohmann exception,
 * while ParseRFC3339 hands back a Result whose error text is compared. Times come mostly from
 * utc(), so an expected wall clock has to be worked out from the UTC clock plus the offset.
 */
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "global/jsonout.h"
#include "parseurl/otpurl_json.h"
#include "parseurl/rfc3339.h"
#include "tests/support/sameticket.h"

namespace {

using namespace std::chrono;
using Json = nlohmann::ordered_json;
using parseurl::OtpURL;
using parseurl::Time;

// The date and clock given are UTC, and the offset is only stored beside them, never added. To get
// 14:07 at +03:00 a caller passes 11h, 7min and 3 * 3600. Passing the local clock instead would
// move the instant by the offset.
Time utc(year_month_day date, hours h, minutes m, seconds s, std::int32_t nanos = 0, std::int32_t offset = 0)
{
    Time t;
    t.Seconds = sys_days{date} + h + m + s;
    t.Nanos = nanos;
    t.OffsetSeconds = offset;
    return t;
}

// Gives each member that appears in the JSON a value other than its default, so that a member
// dropped while writing or reading shows up as a difference. The null test relies on this too: a
// null that reset a member could not be noticed if the member were empty from the start. A new
// ticket member should get a value here as well.
OtpURL fullTicket()
{
    OtpURL t;
    t.Type = "totp";
    t.Issuer = "A<b>&c";
    t.Account = "user@example.com";
    t.RawSecret = "JBFHX9CSUMMI2IFV";
    t.Algorithm = "SHA256";
    t.Digits = 8;
    t.Totp.Period = 60;
    t.Hotp.Counter = 42;
    t.AT.Address = "https://auth.example.com/api";
    t.AT.Authkey = "k3y";
    t.AT.TypeAccount = "mobileauth";
    t.AT.TokenUID = "uid-1";
    // 14:07:09.12 at +03:00 is 11:07:09.12 UTC.
    t.PAT.GenTime = utc(2024y / March / 5, 11h, 7min, 9s, 120'000'000, 3 * 3600);
    t.PAT.State = parseurl::StateApproved;
    return t;
}

// Json is the ordered variant, which keeps members in the order they were added. The exact strings
// below depend on that, since the plain nlohmann type would sort the keys.
std::string write(const OtpURL& t) { return global::DumpJSON(Json(t)); }

// get() starts from a default ticket, so a key absent from the text shows up as the default value.
// A test that wants to see whether existing values survive has to call from_json on its own ticket
// instead.
OtpURL read(const std::string& text) { return Json::parse(text).get<OtpURL>(); }

TEST(TicketJSON, FullTicketExactTextAndRoundTrip)
{
    const OtpURL ticket = fullTicket();
    const std::string text = write(ticket);
    EXPECT_EQ(text,
              R"({"Type":"totp","Issuer":"A\u003cb\u003e\u0026c","Account":"user@example.com",)"
              R"("RawSecret":"JBSWY3DPEHPK3PXP","Algorithm":"SHA256","Digits":8,"Totp":{"Period":60},)"
              R"("Hotp":{"Counter":42},"AT":{"Address":"https://auth.example.com/api","Authkey":"k3y",)"
              R"("TypeAccount":"mobileauth","TokenUID":"uid-1"},)"
              R"("PAT":{"GenTime":"2024-03-05T14:07:09.12+03:00","State":2}})");
    EXPECT_TRUE(testsupport::SameTicket(read(text), ticket));
}

// Empty members are written out and not left off. An unset time is the first second of year 1, not
// the 1970 epoch, and must read back so that IsZero() still holds.
TEST(TicketJSON, ZeroTicketWritesZeroTimeAndReadsItBackAsZero)
{
    const std::string text = write(OtpURL{});
    EXPECT_EQ(text,
              R"({"Type":"","Issuer":"","Account":"","RawSecret":"","Algorithm":"","Digits":0,)"
              R"("Totp":{"Period":0},"Hotp":{"Counter":0},)"
              R"("AT":{"Address":"","Authkey":"","TypeAccount":"","TokenUID":""},)"
              R"("PAT":{"GenTime":"0001-01-01T00:00:00Z","State":0}})");
    EXPECT_TRUE(read(text).PAT.GenTime.IsZero());
}

TEST(TicketJSON, FullRangeOfCounterAndSignedFields)
{
    OtpURL t;
    // 18446744073709551615 fits neither a signed 64-bit integer nor, exactly, a double, so a
    // detour through either type on the way out or back would change the digits.
    t.Hotp.Counter = std::numeric_limits<std::uint64_t>::max();
    t.Digits = std::numeric_limits<std::int64_t>::min();
    t.Totp.Period = std::numeric_limits<std::int64_t>::max();
    t.PAT.State = static_cast<parseurl::StateAuthToken>(-3);  // unnamed values survive too
    const std::string text = write(t);
    EXPECT_NE(text.find(R"("Counter":18446744073709551615)"), std::string::npos) << text;
    EXPECT_TRUE(testsupport::SameTicket(read(text), t));
}

TEST(TicketJSON, ReadingIgnoresUnknownKeysAndLeavesMissingOrNullFieldsAlone)
{
    // Unknown keys appear at both levels, "Extra" in the ticket and "Skew" inside "Totp", and
    // "PAT" is present but empty. Only Account and Period may differ from a default ticket.
    const OtpURL fromSparse = read(R"({"Account":"bob","Extra":{"x":[1,2]},"Totp":{"Period":30,"Skew":1},"PAT":{}})");
    EXPECT_EQ(fromSparse.Account, "bob");
    EXPECT_EQ(fromSparse.Totp.Period, 30);
    EXPECT_EQ(fromSparse.Type, "");
    EXPECT_EQ(fromSparse.Digits, 0);
    EXPECT_EQ(fromSparse.Hotp.Counter, 0u);
    EXPECT_TRUE(fromSparse.PAT.GenTime.IsZero());
    EXPECT_EQ(fromSparse.PAT.State, parseurl::StateUnset);

    // Null members and null records change nothing in an existing ticket.
    const OtpURL before = fullTicket();
    OtpURL t = before;
    // Covers null as a plain member, as a whole record ("Totp", "AT") and as a member inside a
    // record ("Counter", "GenTime", "State"). It reads into a filled ticket because only there can
    // a null that clears something be told from one that is skipped.
    from_json(Json::parse(R"({"Type":null,"Issuer":null,"Account":null,"RawSecret":null,"Algorithm":null,)"
                          R"("Digits":null,"Totp":null,"Hotp":{"Counter":null},"AT":null,)"
                          R"("PAT":{"GenTime":null,"State":null}})"),
              t);
    EXPECT_TRUE(testsupport::SameTicket(t, before));
    // A null document counts as nothing to read. An array or a string in the same place throws, as
    // the wrong-kind cases show.
    from_json(Json(nullptr), t);
    EXPECT_TRUE(testsupport::SameTicket(t, before));
}

// One document that must be refused. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits and underscores. The json text must itself be valid JSON,
// because only the conversion to a ticket is under test.
struct WrongKindCase {
    const char* name;
    const char* json;
    const char* field;  // must be named in the error text
};

// googletest finds this by argument lookup when it prints a parameter. Without it a case would be
// shown as the raw bytes of its pointers.
void PrintTo(const WrongKindCase& c, std::ostream* os) { *os << c.json; }

class TicketJSONWrongKind : public testing::TestWithParam<WrongKindCase> {};

// Parsing happens outside the try block, so a syntax error in a case cannot pass for the expected
// refusal. FAIL() returns from the test and does not throw, so the handler does not catch it.
TEST_P(TicketJSONWrongKind, Throws)
{
    const WrongKindCase& c = GetParam();
    const Json j = Json::parse(c.json);
    OtpURL t;
    try {
        from_json(j, t);
        FAIL() << "no exception for " << c.json;
    } catch (const nlohmann::json::exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
}

// Numbers are judged by how they are written as well as by value: 6.0 and 1e1 are whole, yet the
// parser stores them as floating point and they are refused. 9223372036854775808 is one above the
// largest signed 64-bit value and still parses as an unsigned integer, so it takes a range check
// to refuse it. 18446744073709551616 is 2^64 and fits no integer type. Members inside a record
// must be named with their path, such as "Totp.Period".
INSTANTIATE_TEST_SUITE_P(
    Cases, TicketJSONWrongKind,
    testing::Values(WrongKindCase{"TicketIsArray", R"([1])", "ticket: expected an object"},
                    WrongKindCase{"TicketIsString", R"("x")", "ticket: expected an object"},
                    WrongKindCase{"DigitsString", R"({"Digits":"6"})", "\"Digits\""},
                    WrongKindCase{"DigitsFraction", R"({"Digits":6.5})", "\"Digits\""},
                    WrongKindCase{"DigitsIntegralFloat", R"({"Digits":6.0})", "\"Digits\""},
                    WrongKindCase{"DigitsExponent", R"({"Digits":1e1})", "\"Digits\""},
                    WrongKindCase{"DigitsBeyondInt64", R"({"Digits":9223372036854775808})", "\"Digits\""},
                    WrongKindCase{"DigitsBool", R"({"Digits":true})", "\"Digits\""},
                    WrongKindCase{"PeriodFraction", R"({"Totp":{"Period":30.5}})", "\"Totp.Period\""},
                    WrongKindCase{"CounterNegative", R"({"Hotp":{"Counter":-1}})", "\"Hotp.Counter\""},
                    WrongKindCase{"CounterFraction", R"({"Hotp":{"Counter":1.5}})", "\"Hotp.Counter\""},
                    WrongKindCase{"CounterBeyondUint64", R"({"Hotp":{"Counter":18446744073709551616}})",
                                  "\"Hotp.Counter\""},
                    WrongKindCase{"StateFraction", R"({"PAT":{"State":2.5}})", "\"PAT.State\""},
                    WrongKindCase{"StringFieldNumber", R"({"Issuer":5})", "\"Issuer\""},
                    WrongKindCase{"NestedStringFieldObject", R"({"AT":{"TokenUID":{}}})", "\"AT.TokenUID\""},
                    WrongKindCase{"RecordIsArray", R"({"Totp":[30]})", "\"Totp\""},
                    WrongKindCase{"RecordIsString", R"({"AT":"x"})", "\"AT\""},
                    WrongKindCase{"GenTimeNumber", R"({"PAT":{"GenTime":0}})", "\"PAT.GenTime\""},
                    WrongKindCase{"GenTimeUnparsable", R"({"PAT":{"GenTime":"yesterday"}})",
                                  "\"PAT.GenTime\""}),
    [](const testing::TestParamInfo<WrongKindCase>& info) { return std::string(info.param.name); });

TEST(TicketJSON, InstantsTheTextCannotCarryFailTheWrite)
{
    // Here the instant itself lies outside years 0000 to 9999 in UTC, so falling back to UTC does
    // not help and the write must throw. The second time is 01:00 on the first day of year 10000
    // at +01:00, out of range in both readings.
    for (const Time& t : {utc(10000y / January / 1, 0h, 0min, 0s), utc(10000y / January / 1, 0h, 0min, 0s, 0, 3600),
                          utc(year{-1} / December / 31, 23h, 59min, 59s)}) {
        OtpURL ticket;
        ticket.PAT.GenTime = t;
        EXPECT_THROW(write(ticket), nlohmann::json::exception) << parseurl::FormatRFC3339(t);
    }
}

// A wall clock that cannot be written in its own offset is written as the
// same instant in UTC, so such a ticket never makes every later save fail.
TEST(TicketJSON, WallClockPastTheRangeIsWrittenInUTC)
{
    struct Case {
        Time t;
        const char* want;
    };
    // The first entry adds 14 hours to 23:59:59 and lands at 13:59:59 in year 10000; the third
    // takes 5 hours from midnight and lands at 19:00 in year -1. The last adds 3 hours to 20:59:59
    // and reaches exactly 23:59:59, the last second that still fits, so its offset stays.
    const Case cases[] = {
        // The latest instant the file holds, shown east of UTC: year 10000 there.
        {utc(9999y / December / 31, 23h, 59min, 59s, 0, 14 * 3600), "9999-12-31T23:59:59Z"},
        {utc(9999y / December / 31, 23h, 0min, 0s, 0, 3 * 3600), "9999-12-31T23:00:00Z"},
        // The earliest, shown west of it: year -1 there.
        {utc(0y / January / 1, 0h, 0min, 0s, 0, -5 * 3600), "0000-01-01T00:00:00Z"},
        // An offset of a day has no ±hh:mm form.
        {utc(2024y / January / 1, 0h, 0min, 0s, 0, 24 * 3600), "2024-01-01T00:00:00Z"},
        // Within the range the offset is kept.
        {utc(9999y / December / 31, 20h, 59min, 59s, 0, 3 * 3600), "9999-12-31T23:59:59+03:00"},
    };
    for (const Case& c : cases) {
        OtpURL ticket;
        ticket.PAT.GenTime = c.t;
        Json j;
        ASSERT_NO_THROW(parseurl::to_json(j, ticket)) << c.want;
        EXPECT_EQ(j["PAT"]["GenTime"], c.want);
        OtpURL back;
        parseurl::from_json(j, back);
        // This holds only because Time's equality compares the instant and not the offset: the
        // first entry goes in with 14 hours and comes back with 0.
        EXPECT_EQ(back.PAT.GenTime, c.t) << c.want;
    }
}

TEST(RFC3339, FormatsWallClockOfItsOwnOffset)
{
    struct Case {
        Time t;
        const char* want;
    };
    // The expected clock is UTC plus the offset: 02:00 minus 7 hours is 19:00 on the previous day,
    // and 12:00 minus 9:30 is 02:30. The fraction keeps its leading zeros but no trailing ones, so
    // 1 nanosecond gives .000000001 and 500'000'000 gives .5.
    const Case cases[] = {
        {Time{}, "0001-01-01T00:00:00Z"},
        {utc(2024y / December / 31, 23h, 59min, 59s, 1), "2024-12-31T23:59:59.000000001Z"},
        {utc(2024y / December / 31, 23h, 59min, 59s, 999'999'999), "2024-12-31T23:59:59.999999999Z"},
        // West of UTC the local date is the day before.
        {utc(2024y / January / 1, 2h, 0min, 0s, 500'000'000, -(7 * 3600)), "2023-12-31T19:00:00.5-07:00"},
        {utc(2024y / January / 1, 0h, 0min, 0s, 0, 5 * 3600 + 45 * 60), "2024-01-01T05:45:00+05:45"},
        {utc(2024y / February / 29, 12h, 0min, 0s, 0, -(9 * 3600 + 30 * 60)), "2024-02-29T02:30:00-09:30"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseurl::FormatRFC3339(c.t), c.want);
    }
}

TEST(RFC3339, SubMinuteOffsetKeepsTheInstant)
{
    // Historical local mean times have offsets such as +00:09:21; the text
    // carries whole minutes only, and what reads back must be the same moment.
    const Time t = utc(1900y / January / 1, 12h, 0min, 0s, 0, 9 * 60 + 21);
    // The offset is 561 seconds, so the true wall clock is 12:09:21. Cutting only the offset to
    // +00:09 would give 12:09:21+00:09, which reads back 21 seconds late. The clock has to be
    // worked out from the shortened offset: 12:00:00 plus 540 seconds is 12:09:00.
    const std::string text = parseurl::FormatRFC3339(t);
    EXPECT_EQ(text, "1900-01-01T12:09:00+00:09");
    const auto back = parseurl::ParseRFC3339(text);
    ASSERT_TRUE(back.has_value()) << back.error().Text();
    EXPECT_EQ(*back, t);
}

TEST(RFC3339, ParsesValidForms)
{
    struct Case {
        const char* text;
        Time want;
    };
    const year_month_day d = 2023y / June / 15;
    // Reading subtracts the offset, so 10:20:30 at -07:00 is 17:20:30 UTC. The fraction is scaled
    // by its length: .1 is 100'000'000 nanoseconds and .1234567 is 123'456'700. One entry for each
    // length from one to nine digits guards that scaling, and .000 is accepted although the
    // formatter leaves a zero fraction out.
    const Case cases[] = {
        {"2023-06-15T10:20:30Z", utc(d, 10h, 20min, 30s)},
        {"2023-06-15T10:20:30-07:00", utc(d, 17h, 20min, 30s, 0, -7 * 3600)},
        {"2023-06-15T10:20:30+03:30", utc(d, 6h, 50min, 30s, 0, 3 * 3600 + 30 * 60)},
        {"2023-06-15T10:20:30.1Z", utc(d, 10h, 20min, 30s, 100'000'000)},
        {"2023-06-15T10:20:30.12Z", utc(d, 10h, 20min, 30s, 120'000'000)},
        {"2023-06-15T10:20:30.123Z", utc(d, 10h, 20min, 30s, 123'000'000)},
        {"2023-06-15T10:20:30.1234Z", utc(d, 10h, 20min, 30s, 123'400'000)},
        {"2023-06-15T10:20:30.12345Z", utc(d, 10h, 20min, 30s, 123'450'000)},
        {"2023-06-15T10:20:30.123456Z", utc(d, 10h, 20min, 30s, 123'456'000)},
        {"2023-06-15T10:20:30.1234567Z", utc(d, 10h, 20min, 30s, 123'456'700)},
        {"2023-06-15T10:20:30.12345678Z", utc(d, 10h, 20min, 30s, 123'456'780)},
        {"2023-06-15T10:20:30.123456789+01:00", utc(d, 9h, 20min, 30s, 123'456'789, 3600)},
        {"2023-06-15T10:20:30.000Z", utc(d, 10h, 20min, 30s)},
        {"2024-02-29T00:00:00Z", utc(2024y / February / 29, 0h, 0min, 0s)},
        {"0001-01-01T00:00:00Z", Time{}},
        {"0000-01-01T00:00:00Z", utc(0y / January / 1, 0h, 0min, 0s)},
        {"9999-12-31T23:59:59.999999999Z", utc(9999y / December / 31, 23h, 59min, 59s, 999'999'999)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = parseurl::ParseRFC3339(c.text);
        ASSERT_TRUE(got.has_value()) << got.error().Text();
        // The members are compared one by one because equality of two Times would not notice a
        // wrong offset.
        EXPECT_EQ(got->Seconds, c.want.Seconds);
        EXPECT_EQ(got->Nanos, c.want.Nanos);
        EXPECT_EQ(got->OffsetSeconds, c.want.OffsetSeconds);
    }
    EXPECT_TRUE(parseurl::ParseRFC3339("0001-01-01T00:00:00Z")->IsZero());
    // 03:00 at +03:00 is midnight UTC, the zero instant, so IsZero() must not look at the offset.
    EXPECT_TRUE(parseurl::ParseRFC3339("0001-01-01T03:00:00+03:00")->IsZero());
}

TEST(RFC3339, RefusesMalformedOrOutOfRangeText)
{
    struct Case {
        const char* text;
        const char* wantError;
    };
    // A part with the wrong shape is reported with the rest of the text from that point and the
    // layout piece expected there: in "2023-1-01..." the month needs two digits, so the quote
    // starts at "1-01". A part with the right shape but a bad value is named as out of range. The
    // day limit follows month and year: February 29 fails in 2023 but is accepted for 2024 above.
    const Case cases[] = {
        {"2023-13-01T00:00:00Z", R"(parsing time "2023-13-01T00:00:00Z": month out of range)"},
        {"2023-00-01T00:00:00Z", "month out of range"},
        {"2023-04-31T00:00:00Z", R"(parsing time "2023-04-31T00:00:00Z": day out of range)"},
        {"2023-02-29T00:00:00Z", "day out of range"},
        {"2023-01-00T00:00:00Z", "day out of range"},
        {"2023-01-01T24:00:00Z", "hour out of range"},
        {"2023-01-01T00:60:00Z", "minute out of range"},
        {"2023-01-01T00:00:60Z", "second out of range"},
        {"2023-01-01T00:00:00",
         R"(parsing time "2023-01-01T00:00:00" as "2006-01-02T15:04:05Z07:00": cannot parse "" as "Z07:00")"},
        {"2023-01-01T00:00:00+0100", R"(cannot parse "+0100" as "Z07:00")"},
        {"2023-01-01T00:00:00+01", R"(cannot parse "+01" as "Z07:00")"},
        {"2023-01-01T00:00:00z", R"(cannot parse "z" as "Z07:00")"},
        {"2023-01-01T00:00:00+24:00", "timezone hour out of range"},
        {"2023-01-01T00:00:00+01:60", "timezone minute out of range"},
        {"2023-01-01T00:00:00.1234567890Z", "fractional second has more than nine digits"},
        {"2023-01-01T00:00:00.Z", R"(cannot parse ".Z" as "Z07:00")"},
        {"2023-01-01 00:00:00Z", R"(cannot parse " 00:00:00Z" as "T")"},
        {"23-01-01T00:00:00Z", R"(cannot parse "23-01-01T00:00:00Z" as "2006")"},
        {"2023-1-01T00:00:00Z", R"(cannot parse "1-01T00:00:00Z" as "01")"},
        {"2023-01-01T00:00:00Zjunk", R"(extra text: "junk")"},
        {"", R"(cannot parse "" as "2006")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = parseurl::ParseRFC3339(c.text);
        ASSERT_FALSE(got.has_value());
        // Looks for a part of the message, since many entries give only the piece that tells one
        // refusal from another.
        EXPECT_NE(got.error().Text().find(c.wantError), std::string::npos) << got.error().Text();
    }
}

}  // namespace
