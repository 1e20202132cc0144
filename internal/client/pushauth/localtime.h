#pragma once

#include <ctime>

namespace pushauth {

// A moment in the system's local time zone.
struct LocalTime {
    std::tm fields{};
    long offsetSeconds = 0;  // east of UTC, daylight saving included
};

LocalTime localTime(std::time_t t);

}  // namespace pushauth
