#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>

#include "app/pin/pinEntry.h"
#include "app/pin/wipePage.h"
#include "app/core/pinLockout.h"
#include "app/core/service.h"
#include "app/shell/countdown.h"
#include "app/shell/errorPage.h"
#include "app/shell/widgets.h"
#include "app/shell/window.h"
#include "global/log.h"
#include "i18n/i18n.h"

namespace app {

void Service::updateTimer(int n, int remaining, QLabel* label)
{
    label->setText(QString::fromStdString(lockoutMessage(n, remaining)));
    fitText(label);
}

void Service::pinErrorLabel(int n, QLabel* label, ValidPasswordEntry* entry, QPushButton* btn, QPushButton* warningBtn)
{
    label->show();
    updateTimer(n, kLockoutSeconds, label);

    // The message reads 30 at the start and again at the first tick; the
    // 31st tick brings it to 0 and ends the lockout. The countdown lives
    // with the label, so a page that goes ends it.
    auto* countdown = new Countdown(clock(), kLockoutSeconds + 1, label);
    QObject::connect(countdown, &Countdown::ticked, label,
                     [this, n, label](int left) { updateTimer(n, left, label); });
    QPointer<ValidPasswordEntry> entryRef = entry;
    QPointer<QPushButton> btnRef = btn;
    QPointer<QPushButton> warningRef = warningBtn;
    QObject::connect(countdown, &Countdown::finished, label, [n, label, entryRef, btnRef, warningRef] {
        if (lockoutEndsInWarning(n)) {
            if (warningRef) {
                warningRef->show();
            }
            label->setText(translated("pinpage.warning_1"));
            fitText(label);
            return;
        }
        if (entryRef) {
            entryRef->show();
            entryRef->blockEnter = false;
        }
        if (btnRef) {
            btnRef->show();
        }
        label->hide();
    });
}

QWidget* Service::tenFalsePinPadding(Window* window)
{
    // The lock period stays: a new PIN starts a new, empty store that keeps
    // the user's choice.
    vault_.Change([](store::UserData& data) { data.ClearTickets(); });

    auto startAgain = [this, window] { window->SetContent(setPinPage(window, false)); };
    if (auto wiped = vault_.wipeTicketFile(); !wiped) {
        // The accounts are gone from memory, but the file still holds them
        // and would ask for a PIN again at the next start: the user must
        // know, rather than read that everything was deleted.
        global::Log(wiped.error().Text());
        const std::string title = i18n::T("pinpage.wipe_failed");
        QToolBar* bar = goErrToolBar(title + " " + wiped.error().Text(), [] {}, window, startAgain);
        return new ErrorPage(title, wiped.error(), bar, window->height());
    }

    auto* page = new WipePage;
    QObject::connect(page, &WipePage::newAppClicked, page, startAgain);
    return page;
}

}  // namespace app
