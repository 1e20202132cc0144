#pragma once

#include <QWidget>

namespace app {

// The page shown while the store holds no account: the settings gear, a
// picture, a heading with a hint and the add button. It owns its widgets and
// reports the user's taps as signals; the service decides what they open.
class NoAccountsPage : public QWidget {
    Q_OBJECT
public:
    explicit NoAccountsPage(QWidget* parent = nullptr);

signals:
    void settingsClicked();
    void addClicked();
};

}  // namespace app
