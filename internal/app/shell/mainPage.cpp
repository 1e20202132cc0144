// The main page: the account list under the main toolbar with the count
// label below it, or the start page when there are no accounts; the
// settings menu and its three pages.

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/shell/customToolbar.h"
#include "app/core/service.h"
#include "app/shell/widgets.h"
#include "app/shell/window.h"
#include "global/setImage.h"
#include "i18n/i18n.h"

namespace app {

namespace {

void popupAtGear(QMenu* menu, Window* window) { menu->popup(window->mapToGlobal(QPoint(6, 40))); }

// A settings page under its back toolbar; the back arrow rebuilds the main
// page.
QWidget* underBackToolbar(QToolBar* bar, QWidget* page)
{
    QWidget* stack = vbox({bar, page});
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return stack;
}

}  // namespace

void Service::MainPage(Window* window)
{
    // After the lock only a right PIN shows the accounts again, whichever
    // back arrow or late result asks for them.
    if (accountsScreen.Locked()) {
        if (vault_.ticketCount() != 0) {
            lockApplication(nullptr, window);
            return;
        }
        // No account left to hide (all were deleted meanwhile).
        accountsScreen.Unlock();
    }
    if (vault_.ticketCount() == 0) {
        accountsScreen.Leave();
        window->SetContent(StartPage(window));
        return;
    }
    // Before the survey starts, so its first question belongs to this page.
    accountsScreen.Show();

    auto* label = new QLabel;
    label->setObjectName("countLabel");
    // In line with the cards' content.
    label->setContentsMargins(8, 0, 0, 4);
    updateLabel(label);
    authSurvey(window);
    QMenu* menu = settingMenu(window);
    QWidget* list = otpList(window);
    QToolBar* bar = toolBar(menu, window);

    auto* page = new QWidget;
    page->setObjectName("mainPage");
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(bar);
    box->addWidget(list, 1);
    box->addWidget(label);
    // The menu goes with the page that shows it.
    QObject::connect(page, &QObject::destroyed, menu, &QObject::deleteLater);
    window->SetContent(page);

    verifyPassword(menu, window);
}

QToolBar* Service::toolBar(QMenu* menu, Window* window)
{
    QToolBar* bar = newToolbar("mainToolbar");
    addToolbarAction(bar, "settings", "settingsButton", translated("main.settings"), [menu, window] { popupAtGear(menu, window); });
    bar->addWidget(spacer());
    bar->addWidget(newToolbarLabel(i18n::T("main.app_title")));
    bar->addWidget(spacer());
    addToolbarAction(bar, "add", "addButton", translated("main.add_btn"), [this, window] { openUrlPopUp(window); });
    return bar;
}

QWidget* Service::StartPage(Window* window)
{
    QToolBar* bar = newToolbar("startToolbar");
    addToolbarAction(bar, "settings", "settingsButton", translated("main.settings"), [this, window] {
        QMenu* menu = settingMenu(window);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        popupAtGear(menu, window);
    });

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
    QObject::connect(add, &QPushButton::clicked, add, [this, window] { openUrlPopUp(window); });
    place(add, area, 100, 310, 120, 50);

    QWidget* page = vbox({bar, area});
    page->setObjectName("startPage");
    return page;
}

QMenu* Service::settingMenu(Window* window)
{
    auto* menu = new QMenu(window);
    menu->setObjectName("settingMenu");

    QAction* changePin = menu->addAction(translated("menu.change_pin"));
    changePin->setObjectName("menuChangePin");
    QObject::connect(changePin, &QAction::triggered, window, [this, window] {
        auto data = vault_.getData();
        if (!data) {
            errorPage(true, i18n::T("error.get_data"), data.error(), [] {}, window);
            return;
        }
        leaveMainPage();
        window->SetContent(pinPageContent(window, PinPageChange, std::move(*data)));
    });

    QAction* period = menu->addAction(translated("menu.change_period"));
    period->setObjectName("menuChangePeriod");
    QObject::connect(period, &QAction::triggered, window, [this, window] {
        leaveMainPage();
        window->SetContent(underBackToolbar(goBackToolBar(i18n::T("period.toolbar_title"), [] {}, window),
                                            selectionPINcodePeriodPage()));
    });

    QAction* language = menu->addAction(translated("menu.change_language"));
    language->setObjectName("menuChangeLanguage");
    QObject::connect(language, &QAction::triggered, window, [this, window] {
        leaveMainPage();
        window->SetContent(underBackToolbar(goBackToolBar(i18n::T("language.toolbar_title"), [] {}, window),
                                            selectionLanguagePage(window)));
    });
    return menu;
}

}  // namespace app
