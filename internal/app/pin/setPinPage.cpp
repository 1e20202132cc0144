#include "app/pin/setPinPage.h"

#include <QLabel>
#include <QPushButton>
#include <memory>

#include "app/pin/pinEntry.h"
#include "app/core/pinRules.h"
#include "app/pin/pinText.h"
#include "app/core/service.h"
#include "app/shell/widgets.h"
#include "app/shell/windowSize.h"
#include "app/shell/window.h"
#include "global/log.h"
#include "global/wipe.h"
#include "i18n/i18n.h"

namespace app {

namespace {

// Applies the pair rule to the entry being validated and the other entry;
// the repetition entry's flag and the OK button follow the verdict. Returns
// the translated message, empty for none.
QString pinsValidator(const QString& pines, const QString& pinOther, ValidPasEntry* second, QPushButton* ok)
{
    std::string own = pinBytes(pines);
    std::string other = pinBytes(pinOther);
    const PinVerdict verdict = pinsVerdict(own, other);
    global::Wipe(own);
    global::Wipe(other);

    second->valid = verdict.valid;
    ok->setEnabled(verdict.valid);
    return verdict.messageKey.empty() ? QString() : translated(verdict.messageKey);
}

// Each entry's rule validates the pair and, when its own text changed, makes
// the other entry validate again, so both indicators and the OK button
// always reflect the current pair. The other entry finds its own text
// unchanged, which ends the exchange after one round.
PinLineEdit::Rule pairRule(PinLineEdit* other, ValidPasEntry* second, QPushButton* ok)
{
    auto previous = std::make_shared<QString>();
    return [other, second, ok, previous](const QString& own) {
        const QString message = pinsValidator(own, other->text(), second, ok);
        if (own != *previous) {
            *previous = own;
            other->revalidate();
        }
        return message;
    };
}

}  // namespace

SetPinPage::SetPinPage(bool pinChange, Window* window, QWidget* parent)
    : QWidget(parent), first_(new PasEntry), second_(new ValidPasEntry), ok_(textButton("dialog.ok", "setPinOk"))
{
    // The change layout has no introduction and sits higher, under the
    // caller's toolbar.
    const int dy = pinChange ? -65 : 0;

    setObjectName("setPinPage");
    // Typing goes to the first PIN at once.
    focusOnFirstShow(this, first_);

    if (!pinChange) {
        QLabel* intro = wrappedLabel(translated("remove.fail"), Qt::AlignCenter, false);
        intro->setObjectName("setPinIntro");
        place(intro, this, 20, 10, 270, 50);
        fitText(intro);
    }

    QLabel* heading = richText(i18n::T("setpin.set_pin"));
    heading->setObjectName("setPinHeading");
    // The page takes the focus when it shows; a screen reader then reads its
    // heading.
    setAccessibleName(heading->text());
    place(heading, this, 55, 150 + dy, 200, 50);
    fitText(heading);
    centreTextOn(heading, kWindowCentre);

    first_->setObjectName("pinEntry");
    first_->setPlaceholderText(translated("setpin.pin"));
    first_->setAccessibleName(translated("setpin.pin"));
    second_->setObjectName("pinRepeatEntry");
    second_->setPlaceholderText(translated("setpin.pin_repeat"));
    // Both placeholders read "PIN code"; a screen reader tells them apart.
    second_->setAccessibleName(translated("setpin.pin_repeat_name"));

    auto* form = twoRowForm("setPinForm", withMessageLine(first_), withMessageLine(second_));
    place(form, this, 20, 210 + dy, 250, 100);

    SetImportance(ok_, Importance::High);
    place(ok_, this, 120, 330 + dy, 80, 50);

    first_->window = window;
    first_->item = second_;
    second_->window = window;
    second_->save = [this](const QString& text) { emit saveRequested(text); };
    connect(ok_, &QPushButton::clicked, this, [this] { emit saveRequested(second_->text()); });

    // Both rules run once here with empty texts, so OK starts disabled.
    first_->setRule(pairRule(second_, second_, ok_));
    second_->setRule(pairRule(first_, second_, ok_));
}

QWidget* Service::setPinPage(Window* window, bool pinChange)
{
    auto* page = new SetPinPage(pinChange, window);
    QObject::connect(page, &SetPinPage::saveRequested, page,
                     [this, window, pinChange](const QString& text) { savePin(text, window, pinChange); });
    return page;
}

void Service::savePin(const QString& text, Window* window, bool pinChange)
{
    std::string newPin = pinBytes(text);
    // The file is created ahead of the save so that a folder or permission
    // problem is reported on its own; the save still runs.
    if (auto file = vault_.openFile(false); !file) {
        global::Log(file.error().Text());
    }
    // A changed PIN also gets a new device key, so that copies of the file
    // made under the old PIN no longer open.
    auto saved = vault_.SaveTicketsWithPin(newPin, pinChange);
    global::Wipe(newPin);
    if (!saved) {
        // The old PIN stays in force with the old file; a change that only
        // lived in memory would lock the user out at the next start.
        global::Log(saved.error().Text());
        std::function<void()> back;
        if (!pinChange) {
            back = [this, window] { window->SetContent(setPinPage(window, false)); };
        }
        errorPage(false, i18n::T("setpin.save_failed"), saved.error(), [] {}, window, std::move(back));
        return;
    }
    MainPage(window);
}

}  // namespace app
