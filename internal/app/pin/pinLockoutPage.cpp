#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/pin/pinEntry.h"
#include "app/core/pinLockout.h"
#include "app/core/service.h"
#include "app/shell/countdown.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "app/shell/window.h"
#include "global/log.h"
#include "global/setImage.h"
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

    if (auto wiped = vault_.wipeTicketFile(); !wiped) {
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
