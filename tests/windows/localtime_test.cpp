// The local time sent with an approval: the system's time zone with its
// offset at that moment (daylight saving included) and milliseconds cut, not
// rounded. The CTest set-up runs Wine in Central European time, with a TZ
// variable in the environment that the C library would read as another zone.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <windows.h>

#include "client/pushauth/pushauth.h"

namespace {

using namespace std::chrono;

// Central European time by its rules: UTC+1, an hour more from the end of
// March to the end of October. Several zone names share them.
bool inCentralEurope()
{
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    if (GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) {
        return false;
    }
    return zone.Bias == -60 && zone.DaylightBias == -60 && zone.DaylightDate.wMonth == 3 &&
           zone.StandardDate.wMonth == 10;
}

class DeviceTime : public testing::Test {
protected:
    void SetUp() override
    {
        if (inCentralEurope()) {
            return;
        }
        // Under CTest the zone is required, elsewhere the table cannot hold.
        ASSERT_EQ(_wgetenv(L"WINTEST_REQUIRE_ZONE"), nullptr) << "the system zone is not Central European time";
        GTEST_SKIP() << "the system zone is not Central European time";
    }
};

TEST_F(DeviceTime, SystemZoneWithOffsetAndCutMilliseconds)
{
    struct Case {
        system_clock::time_point t;
        const char* want;
    };
    for (const Case& c : {
             Case{sys_days{2025y / January / 15} + 12h + 999ms + 900us, "2025-01-15 13:00:00,999+01:00"},
             Case{sys_days{2025y / July / 15} + 12h + 42ms, "2025-07-15 14:00:00,042+02:00"},
             // The spring change at 01:00 UTC.
             Case{sys_days{2025y / March / 30} + 59min + 59s + 999ms, "2025-03-30 01:59:59,999+01:00"},
             Case{sys_days{2025y / March / 30} + 1h, "2025-03-30 03:00:00,000+02:00"},
             // A new year only in local time.
             Case{sys_days{2025y / December / 31} + 23h + 500ms, "2026-01-01 00:00:00,500+01:00"},
             // Daylight-saving rules of an earlier year (the change was on
             // 25 March in 2018).
             Case{sys_days{2018y / March / 26} + 12h, "2018-03-26 14:00:00,000+02:00"},
         }) {
        EXPECT_EQ(pushauth::deviceTime(c.t), c.want);
    }
}

// A TZ variable set in the process (MSYS2 and Cygwin shells pass one on)
// must not move the time away from the system's zone.
TEST_F(DeviceTime, IgnoresTheTZVariable)
{
    const auto t = sys_days{2025y / July / 15} + 12h;
    ASSERT_EQ(_wputenv(L"TZ=EST5EDT"), 0);
    _tzset();
    const std::string withTZ = pushauth::deviceTime(t);
    _wputenv(L"TZ=");
    _tzset();
    EXPECT_EQ(withTZ, "2025-07-15 14:00:00,000+02:00");
}

}  // namespace
