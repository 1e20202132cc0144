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

// The lockout shown after every third wrong PIN. It is driven by one tick a
// second; it holds no clock of its own, so a test can step it.
class LockoutCountdown {
public:
    static constexpr int kSeconds = 30;

    enum class Step {
        Show,     // put the wait message for `seconds` into the label
        Release,  // show the message, then give the entry back
        Warn,     // show the message, then the last-chance warning
        Stop,     // the countdown is over; stop the timer
    };
    struct Tick {
        Step step;
        int seconds;  // the seconds the message shows (unused for Stop)
    };

    explicit LockoutCountdown(int failures) : failures_(failures) {}

    int failures() const { return failures_; }
    // The next tick. The first tick repeats the starting 30, the 31st shows 0
    // and ends the lockout, the 32nd stops the timer.
    Tick next();

private:
    int failures_;
    int remaining_ = kSeconds;
};

// "PIN was entered incorrectly 3 times. To continue, you need to wait
// 30 seconds" in the current interface language.
std::string lockoutMessage(int failures, int seconds);

}  // namespace app
