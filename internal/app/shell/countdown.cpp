#include "app/shell/countdown.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/core/clock.h"
#include "app/shell/guithread.h"

namespace app {

using namespace std::chrono_literals;

Countdown::Countdown(Clock& clock, int seconds, QObject* owner) : QObject(owner), left_(std::max(seconds, 1))
{
    // The clock's callback only posts: the count, the signals and the
    // timer's stop all happen on the GUI thread, so none of them races
    // the clock's thread.
    timer_ = clock.Every(1s, [this] { RunOnGui(this, [this] { step(); }); });
}

Countdown::~Countdown()
{
    // Stop waits for a callback under way, so none posts to this object
    // once it is gone; ticks already posted are dropped with it.
    stop();
}

void Countdown::stop()
{
    if (auto timer = std::exchange(timer_, nullptr)) {
        timer->Stop();
    }
}

void Countdown::step()
{
    // A tick posted before the stop may still arrive.
    if (!timer_) {
        return;
    }
    --left_;
    emit ticked(left_);
    if (left_ > 0 || !timer_) {
        return;
    }
    stop();
    emit finished();
    deleteLater();
}

}  // namespace app
