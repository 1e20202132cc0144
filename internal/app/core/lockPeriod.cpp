#include "app/core/lockPeriod.h"

#include <string>

#include "app/core/service.h"
#include "i18n/i18n.h"

namespace app {

std::int64_t effectivePeriod(std::int64_t period) { return period > 0 ? period : kDefaultLockPeriod; }

std::string_view lockPeriodKey(std::int64_t period)
{
    for (const auto& option : kLockPeriods) {
        if (option.seconds == period) {
            return option.key;
        }
    }
    return "period.2m";
}

std::int64_t Service::savePeriod(std::string_view label) const
{
    // The page shows the labels of the current language, so that is what a
    // choice is compared with.
    for (const auto& option : kLockPeriods) {
        if (i18n::T(option.key) == label) {
            return option.seconds;
        }
    }
    return 0;
}

std::string Service::choiseLabel()
{
    return i18n::T(lockPeriodKey(vault_.Period()));
}

}  // namespace app
