/*
 * Paints a bar whose width follows the share of a time step still left: SetTimeLeft stores the
 * numbers and schedules a repaint, and paintEvent asks FilledWidth for the pixels.
 */
#include "app/accounts/timeBar.h"

#include <QPainter>
#include <algorithm>

#include "app/shell/theme.h"
#include "app/shell/widgets.h"

namespace app {

TimeBar::TimeBar(QWidget* parent) : QWidget(parent)
{
    setObjectName("timeBar");
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(translated("listotp.time_left"));
}

void TimeBar::SetTimeLeft(std::int64_t left, std::int64_t period)
{
    if (left == left_ && period == period_) {
        return;
    }
    left_ = left;
    period_ = period;
    setAccessibleDescription(QString::number(left));
    update();
}

int TimeBar::FilledWidth() const
{
    // Both numbers are 0 until the first SetTimeLeft, which would divide by zero below.
    if (period_ <= 0) {
        return 0;
    }
    // In floating point: left * width could overflow for the longest periods.
    const double share = std::clamp(static_cast<double>(left_) / static_cast<double>(period_), 0.0, 1.0);
    // Adding 0.5 rounds to the nearest pixel: 10 of 30 seconds on 200 pixels is 66.67, drawn as
    // 67.
    return static_cast<int>(share * width() + 0.5);
}

void TimeBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(0, 0, FilledWidth(), height(), myTheme{}.Color("primary"));
}

}  // namespace app
