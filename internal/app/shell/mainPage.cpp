// The main page as far as it is built today: the start page without
// accounts, and a plain list of the accounts' names with them. The account
// cards, the settings pages other than the PIN change, the add-account flow
// and the background activities come with their own pages.

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include "app/shell/customToolbar.h"
#include "app/core/service.h"
#include "app/shell/widgets.h"
#include "app/shell/window.h"
#include "global/setImage.h"
#include "i18n/i18n.h"

namespace app {

void Service::MainPage(Window* window)
{
    const auto tickets = Iter();
    if (tickets.empty()) {
        window->SetContent(StartPage(window));
        return;
    }

    QToolBar* bar = newToolbar("mainToolbar");
    addToolbarAction(bar, "settings", "settingsButton", translated("main.settings"),
                     [this, window] { showSettingMenu(window); });
    bar->addWidget(spacer());
    bar->addWidget(newToolbarLabel(i18n::T("main.app_title")));
    bar->addWidget(spacer());

    auto* list = new QListWidget;
    list->setObjectName("accountList");
    list->setAccessibleName(translated("main.accounts"));
    for (const auto& item : tickets) {
        list->addItem(QString::fromStdString(item.Value->Issuer + " (" + item.Value->Account + ")"));
    }
    QWidget* page = vbox({bar, list});
    page->setObjectName("mainPage");
    window->SetContent(page);
}

QWidget* Service::StartPage(Window* window)
{
    QToolBar* bar = newToolbar("startToolbar");
    addToolbarAction(bar, "settings", "settingsButton", translated("main.settings"),
                     [this, window] { showSettingMenu(window); });

    auto* area = new QWidget;
    area->setObjectName("startArea");
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    QWidget* picture = global::NewImage("magnifier.png", "magnifier");
    picture->setMinimumSize(130, 130);
    place(picture, area, 95, 20, 130, 130);

    QLabel* heading = richText(i18n::T("main.no_accounts"));
    heading->setObjectName("startHeading");
    heading->setWordWrap(true);
    place(heading, area, 60, 180, 210, 50);

    QLabel* hint = wrappedLabel(translated("main.add_first"), Qt::AlignCenter, false);
    hint->setObjectName("startHint");
    place(hint, area, 50, 210, 235, 50);

    auto* add = new QPushButton(translated("main.add_btn"));
    add->setObjectName("startAdd");
    SetImportance(add, Importance::High);
    // The add-account flow is not built yet; the button waits for it.
    add->setEnabled(false);
    place(add, area, 100, 310, 120, 50);

    QWidget* page = vbox({bar, area});
    page->setObjectName("startPage");
    return page;
}

void Service::showSettingMenu(Window* window)
{
    auto* menu = new QMenu(window);
    menu->setObjectName("settingMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);

    QAction* changePin = menu->addAction(translated("menu.change_pin"));
    changePin->setObjectName("menuChangePin");
    QObject::connect(changePin, &QAction::triggered, window, [this, window] {
        auto data = getData();
        if (!data) {
            errorPage(true, i18n::T("error.get_data"), data.error(), [] {}, window);
            return;
        }
        leaveMainPage();
        window->SetContent(pinPageContent(window, PinPageChange, std::move(*data)));
    });
    // These pages are not built yet.
    menu->addAction(translated("menu.change_period"))->setEnabled(false);
    menu->addAction(translated("menu.change_language"))->setEnabled(false);

    menu->popup(window->mapToGlobal(QPoint(6, 40)));
}

void Service::removeTokenSurvey(Window*)
{
    // The removed-tokens sync is not built yet; start-up calls it here
    // after a right PIN so that it only has to be filled in.
}

}  // namespace app
