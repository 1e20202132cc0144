/*
 * Decides from the count of consecutive wrong PINs what follows, and words the lockout message.
 */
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
    // Failures 3, 6 and 9 lock; the tenth has already returned as a wipe.
    return n % 3 == 0 ? PinFailure::Lockout : PinFailure::Report;
}

bool lockoutEndsInWarning(int failures) { return failures + 1 >= kWipeAfter; }

std::string lockoutMessage(int failures, int seconds)
{
    return i18n::T("pinpage.fail_pin") + " " + global::CheckConter(failures) + i18n::T("pinpage.time_pin") + " " +
           global::CheckSecond(seconds);
}

}  // namespace app
