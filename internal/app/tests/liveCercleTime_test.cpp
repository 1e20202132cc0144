#include "app/core/liveCercleTime.h"

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/datahome.h"
#include "tests/support/tickets.h"
#include "parseurl/otpurl_json.h"
#include "parseurl/parseOtpauthURL.h"
#include "parseurl/rfc3339.h"
#include "store/service.h"

namespace {

using testsupport::ScopedDataHome;

using namespace std::chrono;
using std::int64_t;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

system_clock::time_point at(int64_t unixSeconds, int64_t millis = 0)
{
    return system_clock::time_point{seconds{unixSeconds} + milliseconds{millis}};
}

sys_seconds unix(int64_t s) { return sys_seconds{seconds{s}}; }

TEST(LiveCercleTime, FileLimits)
{
    EXPECT_EQ(parseurl::FormatRFC3339(parseurl::Time{app::kLatestFileTime, 0, 0}), "9999-12-31T23:59:59Z");
    EXPECT_EQ(parseurl::FormatRFC3339(parseurl::Time{app::kEarliestFileTime, 0, 0}), "0000-01-01T00:00:00Z");
    EXPECT_EQ(app::kLatestFileTime.time_since_epoch().count(), 253402300799);
}

// What a TOTP card's time bar shows: the seconds up to the step's end,
// counted from the whole second, so the count stays within 1..period.
TEST(LiveCercleTime, SecondsLeftInTheStep)
{
    struct Case {
        const char* name;
        int64_t period;
        system_clock::time_point now;
        int64_t want;
    };
    const Case cases[] = {
        {"a step's first second", 30, at(1699999980), 30},
        {"inside a step", 30, at(1700000005), 5},
        {"a fraction counts as its whole second", 30, at(1699999984, 900), 26},
        {"a step's last second", 30, at(1700000009, 999), 1},
        {"before 1970, -1.5 s counts as -2 s", 60, at(-1, -500), 2},
        {"no period", 0, at(1700000000), 0},
        {"a negative period", -30, at(1700000000), 0},
        {"an end past the file's range", kMax, at(1700000000),
         (app::kLatestFileTime - unix(1700000000)).count()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::secondsLeftInStep(c.period, c.now), c.want) << c.name;
    }
}

TEST(LiveCercleTime, EndOfTheCurrentStep)
{
    struct Case {
        const char* name;
        int64_t period;
        system_clock::time_point now;
        sys_seconds want;
    };
    const Case cases[] = {
        // 1699999980 is a multiple of 30.
        {"30 s, at a step's start", 30, at(1699999980), unix(1700000010)},
        {"30 s, inside a step", 30, at(1700000000), unix(1700000010)},
        {"30 s, last millisecond of a step", 30, at(1700000009, 999), unix(1700000010)},
        {"30 s, next step's start", 30, at(1700000010), unix(1700000040)},
        {"period 1", 1, at(1700000000, 500), unix(1700000001)},
        {"period 1, whole second", 1, at(1700000000), unix(1700000001)},
        {"60 s, the epoch", 60, at(0), unix(60)},
        {"60 s, before 1970 rounds down", 60, at(-1, -500), unix(0)},
        {"60 s, a step before 1970", 60, at(-61), unix(-60)},
        // Periods that reach past the file's range are clamped to its end.
        {"end exactly at the file's last second", 253402300799, at(1700000000), app::kLatestFileTime},
        {"end one second past it", 253402300800, at(1700000000), app::kLatestFileTime},
        {"largest period", kMax, at(1700000000), app::kLatestFileTime},
        {"half the largest period", kMax / 2, at(1700000000), app::kLatestFileTime},
        {"largest period before 1970", kMax, at(-1), unix(0)},
        // No time step: the current whole second, so nothing waits.
        {"period 0", 0, at(1700000000, 750), unix(1700000000)},
        {"period -1", -1, at(1700000000, 750), unix(1700000000)},
        {"smallest period", kMin, at(1700000000), unix(1700000000)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::liveCercleTime(c.period, c.now), c.want) << c.name;
    }
}

// What the link parser makes of the largest and the wrapping period texts.
int64_t parsedPeriod(const std::string& text)
{
    const parseurl::Answer answer{
        {"otp", "otpauth://totp/Iss:acc?secret=JBSWY3DPEHPK3PXP&period=" + text},
        {"address", "https://push.example"},
        {"type", "mobileauth"},
        {"tokenUID", "uid-1"},
    };
    const auto ticket = parseurl::ParseOtpauthURL(answer);
    EXPECT_TRUE(ticket.has_value()) << text << ": " << ticket.error().Text();
    return ticket ? ticket->Totp.Period : 0;
}

TEST(LiveCercleTime, LargestParsedPeriodsGiveATimeTheFileHolds)
{
    // The parser takes any unsigned 64-bit number and keeps its bits as a
    // signed one: 9223372036854775807 is the largest positive period, larger
    // numbers wrap to 0 or below, and nothing past 2^64-1 is accepted.
    EXPECT_EQ(parsedPeriod("9223372036854775807"), kMax);
    EXPECT_EQ(parsedPeriod("9223372036854775808"), kMin);
    EXPECT_EQ(parsedPeriod("18446744073709551615"), -1);
    EXPECT_FALSE(parseurl::ParseOtpauthURL({{"otp", "otpauth://totp/Iss:acc?period=18446744073709551616"},
                                            {"address", "https://push.example"},
                                            {"type", "mobileauth"}})
                     .has_value());

    ScopedDataHome home;
    const auto now = system_clock::now();
    for (const char* text : {"9223372036854775807", "9223372036854775808", "18446744073709551615", "30"}) {
        const int64_t period = parsedPeriod(text);
        const sys_seconds end = app::liveCercleTime(period, now);
        // As the push window will keep it: local time, here the zones furthest
        // east and west of UTC.
        for (const std::int32_t offset : {0, 14 * 3600, -12 * 3600}) {
            auto ticket = std::make_shared<parseurl::OtpURL>(testsupport::TotpTicket("", "acc"));
            ticket->Totp.Period = period;
            ticket->PAT.GenTime = parseurl::Time{end, 0, offset};
            ticket->PAT.State = parseurl::StateApproved;
            const std::string what = std::string(text) + " at offset " + std::to_string(offset);

            // The ticket's JSON form.
            nlohmann::ordered_json j;
            ASSERT_NO_THROW(parseurl::to_json(j, *ticket)) << what;
            parseurl::OtpURL back;
            parseurl::from_json(j, back);
            EXPECT_EQ(back.PAT.GenTime, ticket->PAT.GenTime) << what;

            // The whole store, as SaveTickets writes it and a start reads it.
            store::Service s;
            s.Data.AddTicket(ticket);
            const auto saved = s.EncryptData("123456", "0123456789abcdef");
            ASSERT_TRUE(saved.has_value()) << what << ": " << saved.error().Text();
            store::Service loaded;
            const auto read = loaded.DecryptData("123456", "0123456789abcdef", *saved);
            ASSERT_TRUE(read.has_value()) << what << ": " << read.error().Text();
            ASSERT_EQ(loaded.Data.Tickets.size(), 1u);
            EXPECT_EQ(loaded.Data.Tickets[0]->PAT.GenTime, ticket->PAT.GenTime) << what;
            EXPECT_EQ(loaded.Data.Tickets[0]->Totp.Period, period) << what;
            // And a later save still works.
            EXPECT_TRUE(loaded.EncryptData("123456", "0123456789abcdef").has_value()) << what;
        }
    }
}

}  // namespace
