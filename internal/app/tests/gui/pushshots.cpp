// The login-request windows in both languages, for gui_screenshots: the
// window as it opens, the same window waiting after a recent approval, the
// checking window and the result window.

#include <QDir>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/core/clock.h"
#include "app/core/service.h"
#include "app/push/pushSurvey.h"
#include "app/shell/popup.h"
#include "app/shell/window.h"
#include "i18n/i18n.h"
#include "shotsave.h"
#include "tests/support/tickets.h"
#include "tests/support/languageguard.h"

namespace {

using shots::mainWindow;

using namespace std::chrono;
using namespace std::chrono_literals;

// 2026-12-15 09:41:00 UTC, and a login attempt a few seconds before.
const auto kNow = system_clock::time_point(sys_days{2026y / December / 15} + 9h + 41min);
const nlohmann::json kRequest = {{"tokenUID", "uid-1"},
                                 {"sessionID", "5f0c"},
                                 {"metadata", "Sign-in to VPN gateway from 203.0.113.7"},
                                 {"time", duration_cast<seconds>(kNow.time_since_epoch()).count() - 4}};


bool saveShot(QWidget& w, const QDir& folder, const std::string& name)
{
    return shots::save(w, folder, QString::fromStdString(name));
}

void addAccount(app::Service& service, parseurl::OtpURL ticket)
{
    service.vault().Change([&](store::UserData& data) {
        data.AddTicket(std::make_shared<parseurl::OtpURL>(std::move(ticket)));
    });
}

}  // namespace

bool pushShots(const std::filesystem::path& dataFolder, const QDir& folder)
{
    auto clock = std::make_shared<app::ManualClock>(kNow);
    app::Service service(dataFolder);
    service.SetClock(clock);
    addAccount(service, testsupport::TotpTicket("Mail", "anna@example.org"));
    bool ok = true;
    for (const std::string lang : {"en", "ru"}) {
        const testsupport::ScopedLanguage inLanguage(lang);
        // The main page is built before the push account is added, so no
        // survey starts asking its made-up server.
        auto window = mainWindow(service);
        if (service.vault().ticketCount() == 1) {
            // The push account the windows are about.
            parseurl::OtpURL push = testsupport::PushTicket("Example Corp", "https://auth.example.org", "uid-1", "key");
            push.Account = "anna";
            addAccount(service, std::move(push));
        }
        const auto shown = service.checkPushtokenUID("https://auth.example.org", "uid-1");
        service.pushAuthPopUp(shown, "https://auth.example.org", kRequest, window.get())->Show();
        // Its buttons come alive a second after it appears.
        clock->Advance(1s);
        ok &= saveShot(*window, folder, "login-request-" + lang + ".png");

        window = mainWindow(service);
        shown.ticket->PAT.GenTime.Seconds = floor<seconds>(clock->Now()) + 17s;
        service.pushAuthPopUp(shown, "https://auth.example.org", kRequest, window.get())->Show();
        ok &= saveShot(*window, folder, "login-request-wait-" + lang + ".png");
        shown.ticket->PAT.GenTime = {};

        const auto request = app::readPendingRequest(kRequest);
        const auto details = app::requestDetails("Example Corp", "auth.example.org", *request);
        window = mainWindow(service);
        service.checkPushAuth(details, window.get());
        ok &= saveShot(*window, folder, "login-checking-" + lang + ".png");

        window = mainWindow(service);
        service.finalPushAuthPopUp(service.pushSurvey().beginAnswer(), shown.ticket, i18n::T("auth.success"),
                                   parseurl::StateApproved, details, window.get());
        ok &= saveShot(*window, folder, "login-result-" + lang + ".png");
    }
    shots::settle();
    return ok;
}
