/*
 * Draws the main page and its delete question off a real service and window, once per language,
 * and saves each picture. Each run builds its own service and window, fills the vault directly,
 * then presses card buttons as a user would. Both runs share the clock and the data folder, so the
 * second that the English run adds is still there for the Russian one.
 */
#include "listshots.h"
#include "shotsave.h"

#include <QCoreApplication>
#include <QTest>
#include <QToolButton>
#include <cstdio>

#include "app/accounts/accountCard.h"
#include "app/accounts/accountList.h"
#include "app/core/service.h"
#include "app/core/shared.h"
#include "app/shell/window.h"
#include "i18n/i18n.h"
#include "tests/support/tickets.h"
#include "tests/support/languageguard.h"

namespace {

using shots::save;
using shots::settle;

parseurl::OtpURL pushAccount(const char* issuer, const char* name, const char* address)
{
    parseurl::OtpURL t = testsupport::PushTicket(issuer, address, "");
    t.Account = name;
    return t;
}

// The list's elements are const, so each ticket is copied into a shared object of its own.
void add(app::Service& service, std::initializer_list<parseurl::OtpURL> tickets)
{
    service.vault().Change([&](store::UserData& data) {
        for (const auto& t : tickets) {
            data.AddTicket(std::make_shared<parseurl::OtpURL>(t));
        }
    });
}

// The push accounts come after the main page is built, so no survey starts
// asking their made-up servers; the status map holds what those would have
// answered.
void addPushAccounts(app::Service& service)
{
    add(service, {pushAccount("Push Org", "carol", "https://down.example"),
                  pushAccount("Other Org", "dave", "https://up.example")});
    // The keys must match the tickets' addresses above exactly, since the address is what ties a
    // status to an account.
    service.SM.Store("https://down.example", {app::red, global::Error::New("connection refused")});
    service.SM.Store("https://up.example", {app::blue, std::nullopt});
}

bool shotsIn(const char* language, const std::shared_ptr<app::ManualClock>& clock,
             const std::filesystem::path& dataFolder, const QDir& folder)
{
    // Declared first, so it is destroyed last: the language changes back only after the window and
    // the service are gone.
    const testsupport::ScopedLanguage inLanguage(language);
    app::Service service(dataFolder);
    service.SetClock(clock);
    service.vault().UsePin("482916");
    add(service, {testsupport::TotpTicket("Example Bank", "alice@example.org"),
                  testsupport::HotpTicket("Counter Corp", "bob")});

    app::Window window("Vestrel 2FA Desktop");
    window.SetFixedSize(QSize(320, 480));
    window.show();
    service.MainPage(&window);
    addPushAccounts(service);
    service.refreshAccounts(&window);
    settle();
    // The HOTP card after a press: its code and the resting button.
    auto* list = window.findChild<app::AccountList*>("accountList");
    QTest::mouseClick(list->CardAt(1)->nextButton, Qt::LeftButton);
    clock->Advance(std::chrono::seconds(1));
    bool ok = save(window, folder, QString("main-page-%1.png").arg(language));

    // Row 0 is the TOTP account, the first one added.
    QTest::mouseClick(list->CardAt(0)->deleteButton, Qt::LeftButton);
    // Unlike &&, &= still evaluates its right side, so a failed save does not skip later pictures.
    ok &= save(window, folder, QString("delete-question-%1.png").arg(language));

    // The page is taken down and events settled while window and service both still exist.
    service.accountsScreen.Leave();
    window.SetContent(nullptr);
    settle();
    return ok;
}

}  // namespace

bool listShots(const std::shared_ptr<app::ManualClock>& clock, const std::filesystem::path& dataFolder,
               const QDir& folder)
{
    bool ok = shotsIn("en", clock, dataFolder, folder);
    ok &= shotsIn("ru", clock, dataFolder, folder);
    return ok;
}
