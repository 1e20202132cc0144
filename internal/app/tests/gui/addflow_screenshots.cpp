// The pop-ups of the add-account flow in both languages, for gui_screenshots:
// the manual-input pop-up with a pasted link, the progress pop-up and the
// duplicate question.

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <cstdio>
#include <memory>
#include <stop_token>
#include <string>

#include "app/core/service.h"
#include "app/shell/window.h"
#include "i18n/i18n.h"
#include "shotsave.h"
#include "tests/support/languageguard.h"

namespace {

using shots::mainWindow;

using shots::settle;

bool saveShot(QWidget& w, const QDir& folder, const std::string& name)
{
    return shots::save(w, folder, QString::fromStdString(name));
}


}  // namespace

// Saves three pictures for each language, six in all. A failed save does not stop the rest, since
// &= still runs every call; it only turns the result false.
bool addFlowShots(app::Service& service, const QDir& folder)
{
    bool ok = true;
    // The std::string type lets the file names be joined with +, giving for instance
    // "add-popup-en.png".
    for (const std::string lang : {"en", "ru"}) {
        // Declared before the window, so the window is destroyed first at the end of each round.
        const testsupport::ScopedLanguage inLanguage(lang);

        auto window = mainWindow(service);
        service.openUrlPopUp(window.get());
        window->findChild<QPlainTextEdit*>("urlEntry")
            ->setPlainText("zorticket://3f2a11eeb9d1?address=https://auth.example.org&key=MFRGGZDFMZTWQ2LKNNWG23TPOA");
        ok &= saveShot(*window, folder, "add-popup-" + lang + ".png");

        // A new window for each picture, so no earlier pop-up is in it.
        window = mainWindow(service);
        service.activationPopUp(window.get(), std::stop_source{});
        ok &= saveShot(*window, folder, "activation-popup-" + lang + ".png");

        window = mainWindow(service);
        auto ticket = std::make_shared<parseurl::OtpURL>();
        // The ticket is default-built and the slot is never read here: only the question's look
        // counts.
        service.overWrtDbtTokenPopUp(0, ticket, window.get(), std::make_shared<app::OneSlot<app::AddOutcome>>());
        ok &= saveShot(*window, folder, "duplicate-question-" + lang + ".png");
    }
    settle();
    return ok;
}
