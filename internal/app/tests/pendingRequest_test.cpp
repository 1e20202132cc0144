// Reading a server's pending login requests, the rows their windows show and
// the wait after a recent approval.

#include "app/core/pendingRequest.h"

#include <gtest/gtest.h>

#include <climits>

#include "i18n/i18n.h"
#include "tests/support/zoneguard.h"

namespace app {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using nlohmann::json;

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

#define FIELDS R"("tokenUID":"t1","sessionID":"s1","metadata":"Login from 10.0.0.1")"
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

TEST(ElementTokenUID, OnlyAStringMemberNamesAToken)
{
    EXPECT_EQ(elementTokenUID(json::parse(R"({"tokenUID":"t1"})")), "t1");
    EXPECT_EQ(elementTokenUID(json::parse(R"({"tokenUID":""})")), "");
    EXPECT_FALSE(elementTokenUID(json::parse(R"({"tokenUID":1})")));
    EXPECT_FALSE(elementTokenUID(json::parse(R"("t1")")));
}

TEST(RequestDetails, MonthFirstDateOfTodayAndLocalTimeOfTheRequest)
{
    testsupport::ZoneGuard zone("MSK-3");
    i18n::SetLanguage("en");
    // 2025-03-07 23:30:59 UTC is 02:30 on 8 March in Moscow; the window is
    // built on 2 January 2026 local time.
    const PendingRequest request{"t1", "s1", "Login from 10.0.0.1", 1741390259};
    const auto now = sys_days{2026y / January / 1} + 22h + 15min;
    const auto rows = requestDetails("Org", request, system_clock::time_point(now));
    EXPECT_EQ(rows[0], "For Org");
    EXPECT_EQ(rows[1], "Login from 10.0.0.1");
    EXPECT_EQ(rows[2], "Date: 01.02.2026");
    EXPECT_EQ(rows[3], "Time: 02:30");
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
    EXPECT_EQ(authWaitSeconds(parseurl::Time{}, now), 0);  // never approved
    EXPECT_EQ(authWaitSeconds(at(-5s, 0), now), 0);
    EXPECT_EQ(authWaitSeconds(at(0s, 0), now), 0);
    EXPECT_EQ(authWaitSeconds(at(20s, 0), now), 20);
    EXPECT_EQ(authWaitSeconds(at(10s, 499'999'999), now), 10);
    EXPECT_EQ(authWaitSeconds(at(10s, 500'000'000), now), 11);
    EXPECT_EQ(authWaitSeconds(at(0s, 400'000'000), now), 0);
    // Mid-second now: 9.5 s to go rounds up.
    EXPECT_EQ(authWaitSeconds(at(10s, 0), now + 500ms), 10);
    parseurl::Time far;
    far.Seconds = sys_days{9999y / December / 31};
    EXPECT_EQ(authWaitSeconds(far, now), INT_MAX);
}

}  // namespace
}  // namespace app
