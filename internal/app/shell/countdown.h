#pragma once

#include <QObject>
#include <memory>

namespace app {

class Clock;
class Timer;

// Whole seconds counted down for a widget on the service clock. It ticks
// once a second for `seconds` seconds; each tick reports the seconds still to
// go (`seconds - 1` at the first, 0 at the last), and `finished` follows the
// last one. A `seconds` below 1 counts as 1.
//
// The clock's ticks are posted to the GUI thread and counted there, so the
// signals come on the GUI thread and in order, however late the event loop
// gets to them. Nothing is delivered before the event loop runs again, so a
// caller connects the signals right after making the countdown.
//
// A child of `owner`: it stops when the owner goes. A finished countdown
// deletes itself.
class Countdown : public QObject {
    Q_OBJECT
public:
    Countdown(Clock& clock, int seconds, QObject* owner);
    ~Countdown() override;

    // Ends the countdown early; no signal comes after it.
    void stop();

signals:
    void ticked(int secondsLeft);
    void finished();

private:
    void step();

    std::shared_ptr<Timer> timer_;  // null once stopped or finished
    int left_;
};

}  // namespace app
