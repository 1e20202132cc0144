// Reading a server's pending login requests, the rows their windows show and
// the wait after a recent approval.

#include "app/core/pendingRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "i18n/i18n.h"
#include "tests/support/zoneguard.h"

namespace app {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using nlohmann::json;

// One row of the parameterised test: the JSON text of a single element and the seconds it must
// yield, or nothing.
struct ElementCase {
    const char* what;
    const char* element;
    std::optional<std::int64_t> time;  // nothing: refused
};

void PrintTo(const ElementCase& c, std::ostream* os) { *os << c.what; }

class ReadPendingRequest : public ::testing::TestWithParam<ElementCase> {};

TEST_P(ReadPendingRequest, TakesWellFormedRequestsOnly)
{
    const auto& c = GetParam();
    const auto request = readPendingRequest(json::parse(c.element));
    ASSERT_EQ(request.has_value(), c.time.has_value());
    if (request) {
        EXPECT_EQ(request->tokenUID, "t1");
        EXPECT_EQ(request->sessionID, "s1");
        EXPECT_EQ(request->metadata, "Login from 10.0.0.1");
        EXPECT_EQ(request->time, *c.time);
    }
}

// A macro because adjacent string literals join only at compile time. It leaves out the braces so
// that each row can add its own time member, or none.
#define FIELDS R"("tokenUID":"t1","sessionID":"s1","metadata":"Login from 10.0.0.1")"
// Fractions are floored, not cut: -1.5 gives -2, where a cast to an integer would give -1. The
// upper bound is inclusive: 253402300799 passes and one more is refused. 18446744073709551615 is
// 2^64-1, which narrowed to 64 signed bits would turn into -1 and pass for a time, since negative
// times are accepted.
INSTANTIATE_TEST_SUITE_P(
    Elements, ReadPendingRequest,
    ::testing::Values(
        ElementCase{"whole seconds", "{" FIELDS R"(,"time":1741345509})", 1741345509},
        ElementCase{"a fraction is dropped", "{" FIELDS R"(,"time":1741345509.999})", 1741345509},
        ElementCase{"before 1970, towards the past", "{" FIELDS R"(,"time":-1.5})", -2},
        ElementCase{"the last second of year 9999", "{" FIELDS R"(,"time":253402300799})", 253402300799},
        ElementCase{"past year 9999", "{" FIELDS R"(,"time":253402300800})", std::nullopt},
        ElementCase{"huge", "{" FIELDS R"(,"time":1e300})", std::nullopt},
        ElementCase{"beyond int64", "{" FIELDS R"(,"time":18446744073709551615})", std::nullopt},
        ElementCase{"time as text", "{" FIELDS R"(,"time":"1741345509"})", std::nullopt},
        ElementCase{"no time", "{" FIELDS "}", std::nullopt},
        ElementCase{"metadata not text", R"({"tokenUID":"t1","sessionID":"s1","metadata":7,"time":1})",
                    std::nullopt},
        ElementCase{"no sessionID", R"({"tokenUID":"t1","metadata":"m","time":1})", std::nullopt},
        ElementCase{"tokenUID null", R"({"tokenUID":null,"sessionID":"s1","metadata":"m","time":1})",
                    std::nullopt},
        ElementCase{"not an object", R"(["t1","s1"])", std::nullopt}));
#undef FIELDS

// These elements lack the other members, so the token UID can be read even from an element that
// readPendingRequest refuses. An empty string still counts as present; a number or a non-object
// gives nothing.
TEST(ElementTokenUID, OnlyAStringMemberNamesAToken)
{
    EXPECT_EQ(elementTokenUID(json::parse(R"({"tokenUID":"t1"})")), "t1");
    EXPECT_EQ(elementTokenUID(json::parse(R"({"tokenUID":""})")), "");
    EXPECT_FALSE(elementTokenUID(json::parse(R"({"tokenUID":1})")));
    EXPECT_FALSE(elementTokenUID(json::parse(R"("t1")")));
}

TEST(RequestDetails, TheRequestsOwnDateInTheLanguagesOrder)
{
    // POSIX zone strings count hours west of Greenwich, so MSK-3 is three hours ahead of UTC. The
    // moment is chosen to cross midnight: formatted in UTC it would show 7 March and 23:30.
    testsupport::ZoneGuard zone("MSK-3");
    // 2025-03-07 23:30:59 UTC is 02:30 on 8 March in Moscow.
    const PendingRequest request{"t1", "s1", "Login from 10.0.0.1", 1741390259};
    struct Case {
        const char* language;
        std::array<std::string, 5> rows;
    };
    // Only the labels and the order of day and month change with the language; the organisation,
    // address and metadata stay as they are. The 59 seconds are dropped, not rounded, or the time
    // would read 02:31.
    for (const Case& c : {
             Case{"en", {"For Org", "Server: auth.example.org", "Login from 10.0.0.1", "Date: 03.08.2025", "Time: 02:30"}},
             Case{"ru", {"Для Org", "Сервер: auth.example.org", "Login from 10.0.0.1", "Дата: 08.03.2025",
                         "Время: 02:30"}},
         }) {
        i18n::SetLanguage(c.language);
        EXPECT_EQ(requestDetails("Org", "auth.example.org", request), c.rows) << c.language;
    }
    // The language is shared by the whole process, so later tests would otherwise run in Russian.
    i18n::SetLanguage("en");
}

TEST(OneLine, ControlsBecomeBlanksAndLongTextEndsInAnEllipsis)
{
    const std::string ellipsis = "\u2026";
    struct Case {
        const char* what;
        std::string text;
        std::size_t max;
        std::string want;
    };
    // Each control character becomes one blank of its own, so \r\n leaves two. The explicit length
    // 13 keeps the embedded NUL, at which a plain literal would end. Literals are split after \x7f
    // and \xff because a hex escape would swallow the d or b that follows. The ellipsis counts
    // towards the limit: six x with a limit of 5 keep four.
    for (const Case& c : {
             Case{"plain", "Login from 10.0.0.1", 200, "Login from 10.0.0.1"},
             Case{"line breaks and tabs", "a\nFor: x\r\nDate:\t1", 200, "a For: x  Date: 1"},
             Case{"other C0, DEL and C1", std::string("a\0b\x1b[2Jc\x7f" "d\u0085e", 13), 200, "a b [2Jc d e"},
             Case{"line and paragraph separators", "a\u2028b\u2029c", 200, "a b c"},
             Case{"marks that reorder text", "a\u202Egnp.exe\u202Cb\u2067c\u2069", 200, "a gnp.exe b c "},
             Case{"exactly the limit", std::string(5, 'x'), 5, "xxxxx"},
             Case{"one over", std::string(6, 'x'), 5, "xxxx" + ellipsis},
             Case{"counted in characters, not bytes", "ааааааа", 5, "аааа" + ellipsis},
             Case{"not UTF-8", "a\xff" "b\xc3", 200, "a\uFFFDb\uFFFD"},
         }) {
        EXPECT_EQ(oneLine(c.text, c.max), c.want) << c.what;
    }
    // A thousand characters with breaks in them: one line of 200.
    std::string flood;
    for (int i = 0; i < 100; ++i) {
        flood += "Date:\n1.\r";
    }
    const std::string shown = oneLine(flood, kDescriptionChars);
    EXPECT_EQ(shown.find_first_of("\r\n"), std::string::npos);
    // The text is ASCII, so 199 bytes are 199 characters, and the ellipsis fills the last of the
    // 200 places.
    std::string want = flood.substr(0, 199);
    std::replace_if(want.begin(), want.end(), [](char ch) { return ch == '\n' || ch == '\r'; }, ' ');
    EXPECT_EQ(shown, want + ellipsis);
}

TEST(AuthWaitSeconds, SecondsUntilTheStepEndsRoundedHalfAway)
{
    const auto now = system_clock::time_point(sys_days{2026y / March / 1} + 12h);
    const auto at = [&](seconds from, std::int32_t nanos) {
        parseurl::Time t;
        t.Seconds = floor<seconds>(now) + from;
        t.Nanos = nanos;
        return t;
    };
    EXPECT_EQ(authWaitSeconds(parseurl::Time{}, 30, now), 0);  // never approved
    EXPECT_EQ(authWaitSeconds(at(-5s, 0), 30, now), 0);
    EXPECT_EQ(authWaitSeconds(at(0s, 0), 30, now), 0);
    EXPECT_EQ(authWaitSeconds(at(20s, 0), 30, now), 20);
    EXPECT_EQ(authWaitSeconds(at(10s, 499'999'999), 30, now), 10);
    EXPECT_EQ(authWaitSeconds(at(10s, 500'000'000), 30, now), 11);
    EXPECT_EQ(authWaitSeconds(at(0s, 400'000'000), 30, now), 0);
    // Mid-second now: 9.5 s to go rounds up.
    EXPECT_EQ(authWaitSeconds(at(10s, 0), 30, now + 500ms), 10);
}

// A step end further off than one step (the clock was set back since, or the
// file says so) holds the buttons back for one step at most.
TEST(AuthWaitSeconds, NeverMoreThanOneTimeStep)
{
    const auto now = system_clock::time_point(sys_days{2026y / March / 1} + 12h);
    parseurl::Time hourAhead;
    hourAhead.Seconds = floor<seconds>(now) + 1h;
    parseurl::Time far;
    // About 2.5e11 seconds ahead, a distance that would overflow a signed 64-bit count of
    // nanoseconds.
    far.Seconds = sys_days{9999y / December / 31};
    EXPECT_EQ(authWaitSeconds(hourAhead, 30, now), 30);
    EXPECT_EQ(authWaitSeconds(far, 30, now), 30);
    EXPECT_EQ(authWaitSeconds(far, 60, now), 60);
    // A step of 2^40 seconds is longer than the distance itself, so here the limit is the range of
    // the int result, not the step.
    EXPECT_EQ(authWaitSeconds(far, std::int64_t{1} << 40, now), INT_MAX);
    // No time step, no code that could be sent twice.
    EXPECT_EQ(authWaitSeconds(far, 0, now), 0);
    EXPECT_EQ(authWaitSeconds(far, -30, now), 0);
}

}  // namespace
}  // namespace app
