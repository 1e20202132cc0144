#pragma once

#include <QWidget>

namespace app {

// The content of the small window of a second start: the notice that the
// program already runs and a close button, reported as `closeClicked`.
class AlertPage : public QWidget {
    Q_OBJECT
public:
    explicit AlertPage(QWidget* parent = nullptr);

signals:
    void closeClicked();
};

}  // namespace app
