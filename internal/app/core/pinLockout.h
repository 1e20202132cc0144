#pragma once

#include <string>

namespace app {

// What a wrong PIN leads to on the PIN entry page.
enum class PinFailure {
    Report,   // tell the user and let them try again at once
    Lockout,  // hide the entry for the 30-second countdown
    Wipe,     // delete every account
};

// The number of wrong PINs in a row after which everything is deleted.
inline constexpr int kWipeAfter = 10;

// Counts one more wrong PIN in `counter` (the consecutive failures so far)
// and says what follows. The wipe resets the count, so it never passes 10.
PinFailure countPinFailure(int& counter);

// The lockout after every third wrong PIN: its message counts down from
// this many seconds.
inline constexpr int kLockoutSeconds = 30;

// Whether the lockout after `failures` wrong PINs ends in the warning that
// the next wrong PIN deletes everything, instead of giving the entry back.
bool lockoutEndsInWarning(int failures);

// "PIN was entered incorrectly 3 times. To continue, you need to wait
// 30 seconds" in the current interface language.
std::string lockoutMessage(int failures, int seconds);

}  // namespace app
