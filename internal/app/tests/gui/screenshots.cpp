// Draws the program's pages off screen and saves them as PNG files into the
// folder given as the only argument, each in English and in Russian (a "-ru"
// or "-en" ending names the language; a name without one is English): the
// alert window, the start page, the error page, the custom dialog, the
// set-PIN page, the PIN entry page, its wrong-PIN pop-up, the lockout
// message, the wipe page and the page that reports a wipe whose file could
// not be erased; the set-PIN page with a rule's message under its
// entries and the error page with a long Windows path; then the lock period
// and language pages (settingsscreenshots.cpp), the main page with its
// account cards (listshots.cpp), the add-account pop-ups
// (addflow_screenshots.cpp) and the login-request windows (pushshots.cpp).

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <stdlib.h>

#include "shotsave.h"
#include "app/core/clock.h"
#include "app/core/service.h"
#include "app/core/shared.h"
#include "app/shell/theme.h"
#include "app/shell/window.h"
#include "global/setImage.h"
#include "i18n/i18n.h"
#include "listshots.h"
#include "tests/support/datahome.h"
#include "tests/support/storefile.h"

// The add-account pop-ups (addflow_screenshots.cpp).
bool addFlowShots(app::Service& service, const QDir& folder);

namespace {

using namespace std::chrono_literals;
using shots::save;
using shots::settle;

// The program's 320 x 480 window, shown.
void showMainSize(app::Window& window)
{
    window.SetFixedSize(QSize(320, 480));
    window.show();
}

template <class T>
T* child(QWidget& w, const char* name)
{
    return w.findChild<T*>(name);
}

// One check of `pin` on the PIN page shown in `w`.
void tryPin(QWidget& w, const QString& pin)
{
    settle();
    if (auto* ok = child<QPushButton>(w, "pinPopUpOk"); ok && ok->isVisible()) {
        QTest::mouseClick(ok, Qt::LeftButton);
        settle();
    }
    child<QLineEdit>(w, "pinEntry")->setText(pin);
    QTest::mouseClick(child<QPushButton>(w, "pinOk"), Qt::LeftButton);
    settle();
}

bool shellShots(app::Service& service, const QDir& folder)
{
    bool ok = true;
    app::Window alert("Vestrel 2FA Desktop");
    alert.SetFixedSize(QSize(280, 160));
    alert.show();
    for (const char* language : {"en", "ru"}) {
        i18n::SetLanguage(language);
        alert.SetContent(service.alertPage());
        ok &= save(alert, folder, language == std::string("en") ? "alert-window.png" : "alert-window-ru.png");
    }

    // The start page, shown while the store holds no account.
    app::Window start("Vestrel 2FA Desktop");
    showMainSize(start);
    for (const char* language : {"en", "ru"}) {
        i18n::SetLanguage(language);
        start.SetContent(service.StartPage(&start));
        ok &= save(start, folder, (std::string("start-page-") + language + ".png").c_str());
    }
    i18n::SetLanguage("en");
    start.SetContent(nullptr);
    settle();
    return ok;
}

// The error page and the custom dialog over it, in the current language;
// `suffix` ends the file names.
bool errorShots(app::Service& service, const QDir& folder, const std::string& suffix)
{
    bool ok = true;
    app::Window main("Vestrel 2FA Desktop");
    showMainSize(main);
    service.errorPage(false, i18n::T("pinpage.wrong_reading"),
                      global::Error::New("illegal base32 data at input byte 0"), {}, &main);
    ok &= save(main, folder, ("error-page" + suffix + ".png").c_str());

    service.simpleErrorDialog(i18n::T("getotp.padding_error"), i18n::T("getotp.wrong_format"), {}, &main);
    ok &= save(main, folder, ("custom-dialog" + suffix + ".png").c_str());
    main.SetContent(nullptr);
    settle();
    return ok;
}

// The PIN pages in the current language, from a store with no account;
// `suffix` ends the file names.
bool pinShots(app::Service& service, app::ManualClock& clock, const QDir& folder, const std::string& suffix,
              const std::filesystem::path& dataFolder)
{
    bool ok = true;
    app::Window window("Vestrel 2FA Desktop");
    showMainSize(window);

    window.SetContent(service.setPinPage(&window, false));
    settle();
    QTest::keyClicks(child<QLineEdit>(window, "pinEntry"), "123456");
    QTest::keyClicks(child<QLineEdit>(window, "pinRepeatEntry"), "12345");
    ok &= save(window, folder, ("set-pin-page" + suffix + ".png").c_str());

    const auto json = service.vault().Read([](const store::UserData& data) { return testsupport::StoreJSON(data); });
    const std::string stored = testsupport::FileText(json.dump(), "482916", app::salt).value_or("");
    window.SetContent(service.pinPage(&window, app::PinPageStartup, stored));
    ok &= save(window, folder, ("pin-page" + suffix + ".png").c_str());

    tryPin(window, "000000");
    ok &= save(window, folder, ("pin-wrong-popup" + suffix + ".png").c_str());

    tryPin(window, "000000");
    tryPin(window, "000000");
    for (int i = 0; i < 9; ++i) {
        clock.Advance(1s);
    }
    ok &= save(window, folder, ("pin-lockout" + suffix + ".png").c_str());

    window.SetContent(service.tenFalsePinPadding(&window));
    ok &= save(window, folder, ("wipe-page" + suffix + ".png").c_str());

    // The same wipe when the account file cannot be erased: a folder in its
    // place cannot be removed or written, even by root.
    const std::filesystem::path file = dataFolder / "data.cfg";
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "kept");
    window.SetContent(service.tenFalsePinPadding(&window));
    ok &= save(window, folder, ("wipe-failed-page" + suffix + ".png").c_str());
    std::filesystem::remove_all(file);

    window.SetContent(nullptr);
    settle();
    return ok;
}

// The shots that show long texts, in the current language; `suffix` ends
// the file names.
bool longTextShots(app::Service& service, const QDir& folder, const QString& suffix)
{
    bool ok = true;
    app::Window window("Vestrel 2FA Desktop");
    showMainSize(window);

    window.SetContent(service.setPinPage(&window, false));
    settle();
    QTest::keyClicks(child<QLineEdit>(window, "pinEntry"), "12345");
    QTest::keyClicks(child<QLineEdit>(window, "pinRepeatEntry"), "12345");
    ok &= save(window, folder, ("set-pin-rule-message" + suffix + ".png").toUtf8().constData());

    std::string path = "C:\\Users\\user\\AppData\\Roaming\\vestrel-2fa-desktop";
    while (path.size() < 300) {
        path += "\\Folder" + std::to_string(path.size());
    }
    service.errorPage(false, i18n::T("pinpage.wrong_reading"),
                      global::Error::New("open " + path + "\\data.cfg: access denied"), {}, &window);
    ok &= save(window, folder, ("error-page-long-path" + suffix + ".png").toUtf8().constData());

    window.SetContent(nullptr);
    settle();
    return ok;
}

}  // namespace

// settingsscreenshots.cpp: the lock period and language pages.
bool settingsShots(app::Service& service, const QDir& folder);

// pushshots.cpp: the login-request windows.
bool pushShots(const std::filesystem::path& dataFolder, const QDir& folder);

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gui_screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    app::ApplyTheme(application);
    global::LoadImages();
    i18n::SetLanguage("en");
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    // The data folder and the device key live in a temporary data home.
    const testsupport::ScopedDataHome dataHome;
    auto clock = std::make_shared<app::ManualClock>();
    bool ok = true;
    {
        app::Service service(dataHome.root() / "data");
        service.SetClock(clock);
        ok &= shellShots(service, folder);
        ok &= errorShots(service, folder, "");
        ok &= pinShots(service, *clock, folder, "", dataHome.root() / "data");
        ok &= settingsShots(service, folder);
        ok &= addFlowShots(service, folder);
        ok &= longTextShots(service, folder, "");
        i18n::SetLanguage("ru");
        ok &= longTextShots(service, folder, "-ru");
        ok &= errorShots(service, folder, "-ru");
    }
    {
        // The PIN pages count wrong PINs: Russian ones start from a store of
        // their own.
        auto ruClock = std::make_shared<app::ManualClock>();
        app::Service service(dataHome.root() / "data-ru");
        service.SetClock(ruClock);
        ok &= pinShots(service, *ruClock, folder, "-ru", dataHome.root() / "data-ru");
    }
    i18n::SetLanguage("en");
    ok &= listShots(clock, dataHome.root() / "list-data", folder);
    ok &= pushShots(dataHome.root() / "push-data", folder);
    return ok ? 0 : 1;
}
