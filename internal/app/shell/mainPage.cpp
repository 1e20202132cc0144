// Which main page shows (the accounts, or the start page when there are
// none) and what the taps of their toolbars and of the settings menu open.

#include <QToolBar>
#include <QToolButton>

#include "app/core/service.h"
#include "app/accounts/accountsPage.h"
#include "app/shell/noAccountsPage.h"
#include "app/shell/settingsMenu.h"
#include "app/shell/widgets.h"
#include "app/shell/window.h"
#include "i18n/i18n.h"

namespace app {

namespace {

// A settings page under its back toolbar; the back arrow, or Escape,
// rebuilds the main page.
QWidget* underBackToolbar(QToolBar* bar, QWidget* page)
{
    QWidget* stack = vbox({bar, page});
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (auto* back = bar->findChild<QToolButton*>("backButton")) {
        escapeClicks(stack, back);
    }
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

    authSurvey(window);
    SettingsMenu* menu = settingMenu(window);
    auto* page = new AccountsPage(menu, otpList(window));
    updateLabel(page->CountLabel());
    QObject::connect(page, &AccountsPage::addClicked, window, [this, window] { openUrlPopUp(window); });
    window->SetContent(page);

    verifyPassword(menu, window);
}

QWidget* Service::StartPage(Window* window)
{
    auto* page = new NoAccountsPage;
    QObject::connect(page, &NoAccountsPage::settingsClicked, window, [this, window] {
        SettingsMenu* menu = settingMenu(window);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->PopUpAtGear(window);
    });
    QObject::connect(page, &NoAccountsPage::addClicked, window, [this, window] { openUrlPopUp(window); });
    return page;
}

SettingsMenu* Service::settingMenu(Window* window)
{
    auto* menu = new SettingsMenu(window);
    QObject::connect(menu, &SettingsMenu::changePinChosen, window, [this, window] {
        auto data = vault_.getData();
        if (!data) {
            errorPage(true, i18n::T("error.get_data"), data.error(), [] {}, window);
            return;
        }
        leaveMainPage();
        window->SetContent(pinPageContent(window, PinPageChange, std::move(*data)));
    });
    QObject::connect(menu, &SettingsMenu::periodChosen, window, [this, window] {
        leaveMainPage();
        window->SetContent(underBackToolbar(goBackToolBar(i18n::T("period.toolbar_title"), [] {}, window),
                                            selectionPINcodePeriodPage()));
    });
    QObject::connect(menu, &SettingsMenu::languageChosen, window, [this, window] {
        leaveMainPage();
        window->SetContent(underBackToolbar(goBackToolBar(i18n::T("language.toolbar_title"), [] {}, window),
                                            selectionLanguagePage(window)));
    });
    return menu;
}

}  // namespace app
