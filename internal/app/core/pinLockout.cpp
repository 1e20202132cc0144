#include "app/core/pinLockout.h"

#include "global/numberWords.h"
#include "i18n/i18n.h"

namespace app {

PinFailure countPinFailure(int& counter)
{
    const int n = counter + 1;
    if (n >= kWipeAfter) {
        counter = 0;
        return PinFailure::Wipe;
    }
    counter = n;
    return n % 3 == 0 ? PinFailure::Lockout : PinFailure::Report;
}

LockoutCountdown::Tick LockoutCountdown::next()
{
    if (remaining_ < 0) {
        return {Step::Stop, 0};
    }
    const int shown = remaining_--;
    if (shown > 0) {
        return {Step::Show, shown};
    }
    // The ninth failure ends in a warning that the next one wipes the data.
    return {failures_ >= 9 ? Step::Warn : Step::Release, shown};
}

std::string lockoutMessage(int failures, int seconds)
{
    return i18n::T("pinpage.fail_pin") + " " + global::CheckConter(failures) + i18n::T("pinpage.time_pin") + " " +
           global::CheckSecond(seconds);
}

}  // namespace app
