#include <QLabel>
#include <QPushButton>
#include <memory>

#include "app/pin/pinEntry.h"
#include "app/core/pinRules.h"
#include "app/pin/pinText.h"
#include "app/core/service.h"
#include "app/shell/widgets.h"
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

QWidget* Service::setPinPage(Window* window, bool pinChange)
{
    // The change layout has no introduction and sits higher, under the
    // caller's toolbar.
    const int dy = pinChange ? -65 : 0;

    auto* page = new QWidget;
    page->setObjectName("setPinPage");
    keepInitialFocusOff(page);

    if (!pinChange) {
        QLabel* intro = wrappedLabel(translated("remove.fail"), Qt::AlignCenter, false);
        intro->setObjectName("setPinIntro");
        place(intro, page, 20, 10, 270, 50);
        fitText(intro);
    }

    QLabel* heading = richText(i18n::T("setpin.set_pin"));
    heading->setObjectName("setPinHeading");
    // The page takes the focus when it shows; a screen reader then reads its
    // heading.
    page->setAccessibleName(heading->text());
    place(heading, page, 55, 150 + dy, 200, 50);
    fitText(heading);

    auto* first = new PasEntry;
    first->setObjectName("pinEntry");
    first->setPlaceholderText(translated("setpin.pin"));
    first->setAccessibleName(translated("setpin.pin"));
    auto* second = new ValidPasEntry;
    second->setObjectName("pinRepeatEntry");
    second->setPlaceholderText(translated("setpin.pin_repeat"));
    // Both placeholders read "PIN code"; a screen reader tells them apart.
    second->setAccessibleName(translated("setpin.pin_repeat_name"));

    auto* form = twoRowForm("setPinForm", withMessageLine(first), withMessageLine(second));
    place(form, page, 20, 210 + dy, 250, 100);

    QPushButton* ok = textButton("dialog.ok", "setPinOk");
    SetImportance(ok, Importance::High);
    place(ok, page, 120, 330 + dy, 80, 50);

    first->window = window;
    first->item = second;
    second->window = window;
    second->save = [this, window, pinChange](const QString& text) { savePin(text, window, pinChange); };
    QObject::connect(ok, &QPushButton::clicked, page,
                     [this, window, second, pinChange] { savePin(second->text(), window, pinChange); });

    // Both rules run once here with empty texts, so OK starts disabled.
    first->setRule(pairRule(second, second, ok));
    second->setRule(pairRule(first, second, ok));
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
