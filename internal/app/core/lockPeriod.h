#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace app {

// One lock period the user can choose: its label's translation key and its
// length.
struct LockPeriodOption {
    std::string_view key;
    std::int64_t seconds;
};

// The periods the lock period page offers, in the order it shows them.
inline constexpr std::array<LockPeriodOption, 6> kLockPeriods{{
    {"period.30s", 30},
    {"period.1m", 60},
    {"period.2m", 120},
    {"period.3m", 180},
    {"period.5m", 300},
    {"period.10m", 600},
}};

// The countdown's length when no period was chosen.
inline constexpr std::int64_t kDefaultLockPeriod = 120;

// The length of the auto-lock countdown for a stored Period: the Period
// itself when it is above 0, else the default. A new store holds 0.
std::int64_t effectivePeriod(std::int64_t period);

// The translation key of the label for a stored Period; a value that is none
// of the offered ones (0 included) reads as the default, "period.2m".
std::string_view lockPeriodKey(std::int64_t period);

}  // namespace app
