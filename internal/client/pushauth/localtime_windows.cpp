#include "client/pushauth/localtime.h"

#include <chrono>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace pushauth {

namespace {

// FILETIME counts 100-nanosecond steps from 1601-01-01 UTC.
constexpr long long kTicksPerSecond = 10'000'000;
constexpr long long kUnixEpochTicks = 11'644'473'600LL * kTicksPerSecond;

long long ticksOf(const SYSTEMTIME& st)
{
    FILETIME ft{};
    SystemTimeToFileTime(&st, &ft);
    return static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

std::tm fieldsOf(const SYSTEMTIME& st)
{
    using namespace std::chrono;
    const year_month_day day{year(st.wYear), month(st.wMonth), std::chrono::day(st.wDay)};
    std::tm tm{};
    tm.tm_year = st.wYear - 1900;
    tm.tm_mon = st.wMonth - 1;
    tm.tm_mday = st.wDay;
    tm.tm_hour = st.wHour;
    tm.tm_min = st.wMinute;
    tm.tm_sec = st.wSecond;
    tm.tm_wday = st.wDayOfWeek;
    tm.tm_yday = static_cast<int>((sys_days(day) - sys_days(year(st.wYear) / January / 1)).count());
    tm.tm_isdst = -1;
    return tm;
}

}  // namespace

// The system's time zone as Windows keeps it, with the daylight-saving rules
// of the moment's year. The C library's localtime_s is not used: it follows
// a TZ environment variable when one is set (MSYS2 and Cygwin shells set
// one) and then disagrees with the clock the user sees.
LocalTime localTime(std::time_t t)
{
    const long long ticks = static_cast<long long>(t) * kTicksPerSecond + kUnixEpochTicks;
    const FILETIME ft{static_cast<DWORD>(ticks), static_cast<DWORD>(static_cast<unsigned long long>(ticks) >> 32)};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    TIME_ZONE_INFORMATION zone{};
    if (!FileTimeToSystemTime(&ft, &utc)) {
        return {};
    }
    const bool converted = GetTimeZoneInformationForYear(utc.wYear, nullptr, &zone)
                               ? SystemTimeToTzSpecificLocalTime(&zone, &utc, &local)
                               : SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    if (!converted) {
        // Without zone information the moment is shown in UTC.
        local = utc;
    }
    LocalTime out;
    out.fields = fieldsOf(local);
    out.offsetSeconds = static_cast<long>((ticksOf(local) - ticksOf(utc)) / kTicksPerSecond);
    return out;
}

}  // namespace pushauth
