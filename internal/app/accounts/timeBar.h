#pragma once

#include <QWidget>
#include <cstdint>

namespace app {

// The thin bar along the bottom of a TOTP card: its filled length is the
// part of the code's time step still left. It takes no focus and no clicks;
// screen readers read its name and, as its description, the seconds left.
class TimeBar : public QWidget {
public:
    explicit TimeBar(QWidget* parent = nullptr);

    // `left` of `period` seconds remain; repaints only on a change.
    void SetTimeLeft(std::int64_t left, std::int64_t period);
    std::int64_t SecondsLeft() const { return left_; }
    // The filled length in pixels, from the left edge.
    int FilledWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int64_t left_ = 0;
    std::int64_t period_ = 0;
};

}  // namespace app
