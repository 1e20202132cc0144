/*
 * Stacks the toolbar, the account list and the count label, and connects the two toolbar actions.
 * The gear opens the settings menu over the window, while the add action is only passed on as a
 * signal for others to handle.
 */
#include "app/accounts/accountsPage.h"

#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/accounts/accountList.h"
#include "app/shell/customToolbar.h"
#include "app/shell/widgets.h"
#include "i18n/i18n.h"

namespace app {

AccountsPage::AccountsPage(SettingsMenu* menu, AccountList* list, QWidget* parent)
    : QWidget(parent), menu_(menu), list_(list), countLabel_(new QLabel)
{
    setObjectName("mainPage");
    countLabel_->setObjectName("countLabel");
    // In line with the cards' content.
    countLabel_->setContentsMargins(8, 0, 0, 4);

    // The layout makes the list and the label children of the page, so they are deleted with it.
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(toolBar());
    box->addWidget(list_, 1);
    box->addWidget(countLabel_);
}

AccountsPage::~AccountsPage()
{
    // The window may have deleted the menu already; the QPointer is then null.
    if (menu_) {
        menu_->deleteLater();
    }
}

QToolBar* AccountsPage::toolBar()
{
    QToolBar* bar = newToolbar("mainToolbar");
    addToolbarAction(bar, "settings", "settingsButton", translated("main.settings"), [this] {
        if (menu_) {
            menu_->PopUpAtGear(window());
        }
    });
    bar->addWidget(spacer());
    bar->addWidget(newToolbarLabel(i18n::T("main.app_title")));
    bar->addWidget(spacer());
    addToolbarAction(bar, "add", "addButton", translated("main.add_btn"), [this] { emit addClicked(); });
    return bar;
}

}  // namespace app
