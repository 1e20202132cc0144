#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolBar>

#include "app/pin/pinEntry.h"
#include "app/pin/pinEntryPage.h"
#include "app/core/pinLockout.h"
#include "app/core/pinRules.h"
#include "app/pin/pinText.h"
#include "app/shell/popup.h"
#include "app/shell/customToolbar.h"
#include "app/core/service.h"
#include "app/core/shared.h"
#include "app/shell/widgets.h"
#include "app/shell/windowSize.h"
#include "app/shell/window.h"
#include "global/wipe.h"
#include "store/ticket.h"
#include "i18n/i18n.h"

namespace app {

namespace {

// The mode-3 toolbar: only the centred title, nothing to tap.
QToolBar* lockedToolBar()
{
    QToolBar* bar = newToolbar("lockedToolbar");
    bar->addWidget(spacer());
    bar->addWidget(newToolbarLabel(i18n::T("pinpage.checking_pin")));
    bar->addWidget(spacer());
    return bar;
}

}  // namespace

QWidget* Service::pinPageContent(Window* window, PinPageState state, std::string data)
{
    QWidget* page = pinPage(window, state, std::move(data));
    switch (state) {
    case PinPageChange:
        return vbox({goBackToolBar(i18n::T("pin.toolbar_title"), [] {}, window), page});
    case PinPageLocked:
        return vbox({lockedToolBar(), page});
    default:
        return page;
    }
}

PinEntryPage::PinEntryPage(PinPageState state, std::string data, Window* window, QWidget* parent)
    : QWidget(parent),
      errorLabel_(wrappedLabel(QString(), Qt::AlignCenter, false)),
      entry_(new ValidPasswordEntry),
      ok_(textButton("dialog.ok", "pinOk", 3)),
      warning_(textButton("dialog.ok", "pinWarningOk", 3))
{
    // Without a toolbar above it the start-up page sits lower in the window.
    const int dy = state == PinPageStartup ? 60 : 0;

    setObjectName("pinPage");
    // Typing goes to the PIN at once.
    focusOnFirstShow(this, entry_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    QLabel* heading = richText(i18n::T("pinpage.enter_pin_header"));
    heading->setObjectName("pinHeading");
    // The page takes the focus when it shows; a screen reader then reads its
    // heading.
    setAccessibleName(heading->text());
    place(heading, this, 70, 85 + dy, 200, 50);
    centreTextOn(heading, kWindowCentre);

    errorLabel_->setObjectName("pinErrorLabel");
    place(errorLabel_, this, 25, 140 + dy, 270, 50);

    entry_->setObjectName("pinEntry");
    entry_->setPlaceholderText(translated("pinpage.enter_pin"));
    entry_->setAccessibleName(translated("pinpage.enter_pin"));

    auto* form = twoRowForm("pinForm", spacer(), withMessageLine(entry_));
    place(form, this, 20, 130 + dy, 250, 100);

    SetImportance(ok_, Importance::High);
    place(ok_, this, 120, 215 + dy, 80, 50);

    SetImportance(warning_, Importance::High);
    place(warning_, this, 120, 255 + dy, 80, 50);
    warning_->hide();

    entry_->pinStatus = state;
    entry_->data = std::move(data);
    entry_->window = window;
    entry_->btn = ok_;
    entry_->warningBtn = warning_;
    entry_->labelPinError = errorLabel_;
    entry_->check = [this](ValidPasswordEntry* e) { emit checkRequested(e); };
    connect(ok_, &QPushButton::clicked, this, [this] { emit checkRequested(entry_); });
    connect(warning_, &QPushButton::clicked, this, &PinEntryPage::warningRead);

    // Runs once here with the empty text, so OK starts disabled.
    entry_->setRule([entry = entry_, ok = ok_](const QString& text) {
        std::string bytes = pinBytes(text);
        const PinVerdict verdict = pinEntryVerdict(bytes);
        global::Wipe(bytes);
        entry->valid = verdict.valid;
        ok->setEnabled(verdict.valid);
        return verdict.messageKey.empty() ? QString() : translated(verdict.messageKey);
    });
}

void PinEntryPage::warningRead()
{
    entry_->show();
    entry_->blockEnter = false;
    ok_->show();
    errorLabel_->hide();
    warning_->hide();
}

QWidget* Service::pinPage(Window* window, PinPageState state, std::string data)
{
    auto* page = new PinEntryPage(state, std::move(data), window);
    QObject::connect(page, &PinEntryPage::checkRequested, page, [this](ValidPasswordEntry* e) {
        validatePassword(e->pinStatus, e->data, e->window, e->btn, e->warningBtn,
                         e->labelPinError, e);
    });
    return page;
}

void Service::validatePassword(PinPageState state, const std::string& data, Window* window, QPushButton* btn,
                               QPushButton* warningBtn, QLabel* labelPinError, ValidPasswordEntry* entry)
{
    std::string candidate = pinBytes(entry->text());
    if (candidate.empty()) {
        return;
    }

    // An empty stored text would open with any PIN, since there is nothing
    // to decrypt; it must never let anyone through.
    std::optional<Error> failure;
    bool opened = false;
    if (!data.empty()) {
        // After the lock the accounts in memory are the current ones (a
        // login request's outcome may have been recorded since the text was
        // read): the PIN is only checked against the text, not loaded.
        auto decrypted = state == PinPageLocked ? vault_.ConfirmPin(candidate, data)
                                                : vault_.OpenTickets(candidate, data);
        opened = decrypted.has_value();
        if (!opened) {
            failure = decrypted.error();
        }
    }

    if (opened) {
        vault_.Counter = 0;
        global::Wipe(candidate);
        switch (state) {
        case PinPageStartup:
            removeTokenSurvey(window);
            MainPage(window);
            break;
        case PinPageChange:
            window->SetContent(
                vbox({goBackToolBar(i18n::T("pinpage.change_pin"), [] {}, window), setPinPage(window, true)}));
            break;
        case PinPageLocked:
            accountsScreen.Unlock();
            MainPage(window);
            break;
        }
        return;
    }
    global::Wipe(candidate);

    // Changing the PIN needs the current one, so guessing there is no
    // threat: report it and let the user try again. Only a PIN that does not
    // fit the file is a guess: a device key that cannot be read, or a file
    // that cannot be decoded, says nothing about the PIN, and counting it
    // would lock out (and at last wipe) a user who typed the right one.
    if (state == PinPageChange || !failure || !failure->Is(store::ErrInvalidPadding)) {
        checkValidPadding(failure, window, state, data);
        return;
    }
    int counter = vault_.Counter.load();
    const PinFailure next = countPinFailure(counter);
    vault_.Counter = counter;
    switch (next) {
    case PinFailure::Lockout:
        entry->blockEnter = true;
        btn->hide();
        pinErrorLabel(counter, labelPinError, entry, btn, warningBtn);
        entry->hide();
        break;
    case PinFailure::Wipe:
        window->SetContent(tenFalsePinPadding(window));
        break;
    case PinFailure::Report:
        checkValidPadding(failure, window, state, data);
        break;
    }
}

void Service::checkValidPadding(const std::optional<Error>& err, Window* window, PinPageState state,
                                const std::string& data)
{
    if (err && err->Is(store::ErrInvalidPadding)) {
        errorPinPopUp(i18n::T("pinpage.wrong_pin"), window);
        return;
    }
    // A key store that failed is something the user can put right: the
    // details then start with what to do, before the technical reason.
    std::string title = i18n::T("pinpage.wrong_reading");
    std::optional<Error> shown = err;
    if (err && err->Is(store::ErrDeviceKeyUnavailable)) {
        title = i18n::T("pinpage.device_key_title");
        shown = Error::Wrap(i18n::T("pinpage.device_key_help") + "\n\n" + err->Text(), *err);
    }
    // Leaving the error page must not open the accounts without a right PIN:
    // start-up and lock go back to a PIN page of the same mode.
    std::function<void()> back;
    if (state != PinPageChange) {
        back = [this, window, state, data] { window->SetContent(pinPageContent(window, state, data)); };
    }
    errorPage(false, title, shown, [] {}, window, std::move(back));
}

void Service::errorPinPopUp(const std::string& title, Window* window)
{
    auto* content = new QWidget;
    content->setObjectName("pinPopUpContent");

    // The title's area is 180 x 20, but Qt clips what does not fit, so a
    // longer title gets the room it needs, up to the pop-up's width.
    QLabel* heading = richText("## " + title);
    heading->setObjectName("pinPopUpTitle");
    const QSize titleSize = heading->sizeHint().expandedTo(QSize(180, 20)).boundedTo(QSize(220, 40));
    place(heading, content, 20, 0, titleSize.width(), titleSize.height());

    // The button sits on a grey plate of its own.
    auto* buttonBox = new QWidget;
    auto* stack = new QStackedLayout(buttonBox);
    stack->setStackingMode(QStackedLayout::StackAll);
    auto* plate = new QWidget;
    plate->setAutoFillBackground(true);
    QPalette palette = plate->palette();
    palette.setColor(QPalette::Window, QColor(217, 217, 214, 255));
    plate->setPalette(palette);
    QPushButton* ok = textButton("dialog.ok", "pinPopUpOk", 3);
    ok->setDefault(true);  // Return closes the pop-up
    stack->addWidget(plate);
    stack->addWidget(ok);
    ok->raise();
    place(buttonBox, content, 80, 40, 80, 40);

    auto* popup = new PopUp(content, window);
    popup->setObjectName("pinPopUp");
    popup->Resize(QSize(240, 100));
    QObject::connect(ok, &QPushButton::clicked, popup, [popup] {
        popup->Hide();
        popup->deleteLater();
    });
    // A page that goes while the pop-up is up takes it along.
    if (QWidget* page = window->Content()) {
        popup->DeleteWith(page);
    }
    popup->Show();
}

}  // namespace app
