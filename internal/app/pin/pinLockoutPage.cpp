#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>
#include <memory>
#include <mutex>

#include "app/shell/guithread.h"
#include "app/pin/pinEntry.h"
#include "app/core/pinLockout.h"
#include "app/core/service.h"
#include "app/core/timerSlot.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "app/shell/window.h"
#include "global/log.h"
#include "global/setImage.h"
#include "i18n/i18n.h"

namespace app {

using namespace std::chrono_literals;

namespace {

// One running lockout: its steps and the timer that drives them. The timer
// handle is set right after the timer starts, so the first tick may not
// find it yet; the lock covers that.
struct Lockout {
    explicit Lockout(int failures) : countdown(failures) {}

    LockoutCountdown countdown;
    TimerSlot timer;
};

}  // namespace

void Service::updateTimer(int n, int remaining, QLabel* label)
{
    label->setText(QString::fromStdString(lockoutMessage(n, remaining)));
    fitText(label);
}

void Service::pinErrorLabel(int n, QLabel* label, ValidPasswordEntry* entry, QPushButton* btn, QPushButton* warningBtn)
{
    label->show();
    updateTimer(n, LockoutCountdown::kSeconds, label);

    auto lockout = std::make_shared<Lockout>(n);
    QPointer<QLabel> labelRef = label;
    QPointer<ValidPasswordEntry> entryRef = entry;
    QPointer<QPushButton> btnRef = btn;
    QPointer<QPushButton> warningRef = warningBtn;

    // The steps are counted on the timer's thread; only the widget changes
    // go to the GUI thread, and only while the page is still there.
    lockout->timer.Set(clock().Every(1s, [this, lockout, n, labelRef, entryRef, btnRef, warningRef] {
        const LockoutCountdown::Tick tick = lockout->countdown.next();
        if (tick.step == LockoutCountdown::Step::Stop) {
            lockout->timer.Stop();
            return;
        }
        RunOnGui([this, tick, n, labelRef, entryRef, btnRef, warningRef] {
            if (!labelRef) {
                return;
            }
            updateTimer(n, tick.seconds, labelRef);
            if (tick.step == LockoutCountdown::Step::Warn) {
                if (warningRef) {
                    warningRef->show();
                }
                labelRef->setText(translated("pinpage.warning_1"));
                fitText(labelRef);
            } else if (tick.step == LockoutCountdown::Step::Release) {
                if (entryRef) {
                    entryRef->show();
                    entryRef->blockEnter = false;
                }
                if (btnRef) {
                    btnRef->show();
                }
                labelRef->hide();
            }
        });
    }));
}

QWidget* Service::tenFalsePinPadding(Window* window)
{
    // The lock period stays: a new PIN starts a new, empty store that keeps
    // the user's choice.
    Lock();
    Data.ClearTickets();
    Unlock();

    if (auto wiped = wipeTicketFile(); !wiped) {
        global::Log(wiped.error().Text());
    }

    auto* page = new QWidget;
    page->setObjectName("wipePage");
    auto* box = new QVBoxLayout(page);
    const int pad = myTheme{}.Size("padding");
    box->setContentsMargins(pad, pad, pad, pad);
    box->setSpacing(pad);

    QLabel* heading = richText(i18n::T("pinpage.attention"));
    heading->setObjectName("wipeHeading");
    box->addWidget(heading, 0, Qt::AlignHCenter);

    QLabel* text = wrappedLabel(translated("pinpage.warning_2"), Qt::AlignCenter, false);
    text->setObjectName("wipeText");
    box->addWidget(text);

    QWidget* shred = global::NewImage("shred.png", "shred");
    shred->setObjectName("wipeImage");
    shred->setMinimumSize(220, 220);
    shred->resize(220, 220);
    box->addWidget(shred, 0, Qt::AlignHCenter);

    auto* again = new QPushButton(translated("pinpage.new_app"));
    again->setObjectName("wipeNewApp");
    SetImportance(again, Importance::High);
    auto* row = new QHBoxLayout;
    row->addWidget(spacer());
    row->addWidget(again);
    row->addWidget(spacer());
    box->addLayout(row);
    box->addStretch();

    QObject::connect(again, &QPushButton::clicked, page,
                     [this, window] { window->SetContent(setPinPage(window, false)); });
    return page;
}

}  // namespace app
