#pragma once

#include <chrono>
#include <cstdint>

namespace app {

// The latest and the earliest instants the ticket file can hold
// (RFC 3339 with a four-digit year).
inline constexpr std::chrono::sys_seconds kLatestFileTime{
    std::chrono::sys_days{std::chrono::year{9999} / std::chrono::December / 31}.time_since_epoch() +
    std::chrono::hours{23} + std::chrono::minutes{59} + std::chrono::seconds{59}};
inline constexpr std::chrono::sys_seconds kEarliestFileTime{
    std::chrono::sys_days{std::chrono::year{0} / std::chrono::January / 1}.time_since_epoch()};

// The end of the time step of `period` seconds that `now` lies in: the whole
// seconds since 1970-01-01 UTC, divided by `period` and rounded down (also
// before 1970), times `period`, plus `period`. A push approval stores it as
// the ticket's PAT.GenTime, so a new request waits for the next code.
//
// Whole seconds, as a system_clock time point: no fraction, and a range wide
// enough for year 9999, which a nanosecond system_clock::time_point is not
// (it ends in 2262). Compare it with the current time in seconds, not by
// converting it to system_clock::time_point.
//
// The arithmetic is checked: a step end past the latest time the ticket file
// can hold (any period near the largest the link parser accepts,
// 9223372036854775807) gives kLatestFileTime, never an overflow or a time
// the file cannot hold. A period of 0 or less has no time step (no code is
// made with it); the result is then `now` in whole seconds, so nothing waits.
std::chrono::sys_seconds liveCercleTime(std::int64_t period, std::chrono::system_clock::time_point now);

// The whole seconds from `now` (rounded down to the second) to the end of
// its time step of `period` seconds, as liveCercleTime reckons it: `period`
// at the step's first second down to 1 at its last, never more than
// `period`. 0 for a period of 0 or less, which has no time step.
std::int64_t secondsLeftInStep(std::int64_t period, std::chrono::system_clock::time_point now);

}  // namespace app
