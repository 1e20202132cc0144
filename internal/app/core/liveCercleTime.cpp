#include "app/core/liveCercleTime.h"

#include <algorithm>

namespace app {

namespace {

std::chrono::sys_seconds clampToFile(std::int64_t seconds)
{
    return std::clamp(std::chrono::sys_seconds{std::chrono::seconds{seconds}}, kEarliestFileTime, kLatestFileTime);
}

}  // namespace

std::chrono::sys_seconds liveCercleTime(std::int64_t period, std::chrono::system_clock::time_point now)
{
    const std::int64_t t = std::chrono::floor<std::chrono::seconds>(now).time_since_epoch().count();
    if (period <= 0) {
        return clampToFile(t);
    }
    // Division rounded down; with period > 0 neither step can overflow.
    std::int64_t step = t / period;
    if (t % period < 0) {
        --step;
    }
    std::int64_t start = 0;
    if (__builtin_mul_overflow(step, period, &start)) {
        // Only a step before the earliest representable start gets here.
        return kEarliestFileTime;
    }
    std::int64_t end = 0;
    if (__builtin_add_overflow(start, period, &end)) {
        return kLatestFileTime;
    }
    return clampToFile(end);
}

std::int64_t secondsLeftInStep(std::int64_t period, std::chrono::system_clock::time_point now)
{
    if (period <= 0) {
        return 0;
    }
    // Both ends in whole seconds; an end clamped to the file's range only
    // shortens the count.
    const std::int64_t left = (liveCercleTime(period, now) - std::chrono::floor<std::chrono::seconds>(now)).count();
    return std::clamp<std::int64_t>(left, 0, period);
}

}  // namespace app
