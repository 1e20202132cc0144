// The auto-lock: a countdown that starts each time the main page is shown
// and, when the lock period has passed, puts the PIN entry page in locked
// mode in place of the accounts.

#include <QMenu>
#include <QPointer>
#include <chrono>
#include <memory>
#include <mutex>

#include "app/core/autoLock.h"
#include "app/core/lockPeriod.h"
#include "app/core/service.h"
#include "app/shell/guithread.h"
#include "app/shell/window.h"
#include "i18n/i18n.h"

namespace app {

using namespace std::chrono_literals;

namespace {

// What the lock acts on: the main page's settings menu, which may be gone by
// then, and the window.
struct LockTarget {
    QPointer<QMenu> menu;
    Window* window;
};

std::int64_t currentPeriod(Service& service)
{
    return effectivePeriod(service.vault().Period());
}

AutoLockCountdown::Inputs readInputs(Service& service, const Window& window)
{
    AutoLockCountdown::Inputs now;
    service.vault().Read([&now](const store::UserData& data) {
        now.hasTickets = !data.Tickets.empty();
        now.period = effectivePeriod(data.Period);
    });
    now.popupActive = window.popupIsActive();
    now.loginRequest = service.loginRequestOnScreen();
    return now;
}


// One second of the countdown, on the GUI thread: the step is taken where the
// pop-up flag and the page are read, so nothing opens or changes between the
// decision and the lock.
void tick(Service& service, const std::shared_ptr<AutoLockRun>& run, const LockTarget& target)
{
    // A tick posted before the countdown was stopped.
    if (run->Stopped()) {
        return;
    }
    switch (run->countdown.next(readInputs(service, *target.window))) {
    case AutoLockCountdown::Step::Wait:
        break;
    case AutoLockCountdown::Step::End:
        run->Stop();
        break;
    case AutoLockCountdown::Step::Lock:
        run->Stop();
        service.lockApplication(target.menu, target.window);
        break;
    }
}

}  // namespace

// Hides the accounts behind the PIN entry page. The accounts stay loaded and
// the PIN in use stays as it is; only a right PIN shows the main page again
// (until then MainPage comes back here). The windows that belong to the
// accounts close with the lock.
void Service::lockApplication(QMenu* menu, Window* window)
{
    if (menu) {
        menu->hide();
    }
    accountsScreen.Lock();
    auto data = vault_.getData();
    if (!data) {
        // Leaving the error page tries the lock again.
        errorPage(true, i18n::T("pinpage.get_data"), data.error(), [] {}, window,
                  [this, window] { lockApplication(nullptr, window); });
        return;
    }
    leaveMainPage();
    window->SetContent(pinPageContent(window, PinPageLocked, std::move(*data)));
}

void Service::verifyPassword(QMenu* menu, Window* window)
{
    auto run = std::make_shared<AutoLockRun>(currentPeriod(*this));
    autoLock.Replace(run);

    auto target = std::make_shared<const LockTarget>(LockTarget{menu, window});
    // The ticks come on the timer's thread and are handed to the GUI thread.
    // The window is there whenever the timer ticks: the service stops its
    // timers before its window goes.
    run->SetTimer(clock().Every(1s, [this, run, target] {
        RunOnGui(target->window, [this, run, target] { tick(*this, run, *target); });
    }));
}

}  // namespace app
