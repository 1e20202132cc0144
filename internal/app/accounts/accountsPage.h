#pragma once

#include <QPointer>
#include <QWidget>

#include "app/shell/settingsMenu.h"

class QLabel;
class QToolBar;

namespace app {

class AccountList;

// The main page with accounts: the main toolbar (settings gear, title, add),
// the account list and the count label under it. It owns these and the
// settings menu it was given, which goes with the page; the add tap comes
// out as a signal.
class AccountsPage : public QWidget {
    Q_OBJECT
public:
    AccountsPage(SettingsMenu* menu, AccountList* list, QWidget* parent = nullptr);
    ~AccountsPage() override;

    AccountList* List() const { return list_; }
    QLabel* CountLabel() const { return countLabel_; }

signals:
    void addClicked();

private:
    // The main toolbar: the settings gear, the title and the add action.
    QToolBar* toolBar();

    // A child of the window (so it may pop up over it), deleted with the page.
    QPointer<SettingsMenu> menu_;
    AccountList* list_;
    QLabel* countLabel_;
};

}  // namespace app
