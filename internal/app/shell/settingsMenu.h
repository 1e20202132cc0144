#pragma once

#include <QMenu>

namespace app {

// The settings menu of the gear: change PIN, lock period, language. It
// reports the entry picked as a signal; the service opens the page.
class SettingsMenu : public QMenu {
    Q_OBJECT
public:
    explicit SettingsMenu(QWidget* parent);

    // Shows the menu under the gear, at (6, 40) of `window`.
    void PopUpAtGear(QWidget* window);

signals:
    void changePinChosen();
    void periodChosen();
    void languageChosen();
};

}  // namespace app
