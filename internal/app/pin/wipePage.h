#pragma once

#include <QWidget>

namespace app {

// The page after the tenth wrong PIN: it says every account was deleted and
// offers to start again, reported as `newAppClicked`.
class WipePage : public QWidget {
    Q_OBJECT
public:
    explicit WipePage(QWidget* parent = nullptr);

signals:
    void newAppClicked();
};

}  // namespace app
