/*
 * Fills the menu once, in the constructor, and forwards each action's triggered signal to a signal
 * of the menu, so a caller connects only to the menu. The texts are looked up at that moment; a
 * language switch does not change them afterwards.
 */
#include "app/shell/settingsMenu.h"

#include "app/shell/widgets.h"

namespace app {

SettingsMenu::SettingsMenu(QWidget* parent) : QMenu(parent)
{
    setObjectName("settingMenu");

    QAction* changePin = addAction(translated("menu.change_pin"));
    changePin->setObjectName("menuChangePin");
    connect(changePin, &QAction::triggered, this, &SettingsMenu::changePinChosen);

    QAction* period = addAction(translated("menu.change_period"));
    period->setObjectName("menuChangePeriod");
    connect(period, &QAction::triggered, this, &SettingsMenu::periodChosen);

    QAction* language = addAction(translated("menu.change_language"));
    language->setObjectName("menuChangeLanguage");
    connect(language, &QAction::triggered, this, &SettingsMenu::languageChosen);
}

void SettingsMenu::PopUpAtGear(QWidget* window) { popup(window->mapToGlobal(QPoint(6, 40))); }

}  // namespace app
