#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <chrono>
#include <mutex>
#include <shared_mutex>

#include "app/shell/secretClipboard.h"
#include "app/core/service.h"
#include "app/shell/theme.h"
#include "app/shell/window.h"
#include "app/shell/windowSize.h"
#include "global/cryptoapi.h"
#include "global/setImage.h"

namespace app {

namespace {

// The program takes no arguments; QApplication still wants an argv that
// outlives it.
int gArgc = 1;
char gProgramName[] = "vestrel-2fa-desktop";
char* gArgv[] = {gProgramName, nullptr};

// Long enough for the first page to be on screen, far shorter than typing
// a PIN.
constexpr std::chrono::milliseconds kCryptoPreloadDelay{300};

}  // namespace

struct Service::Gui {
    // Null when the application object already existed (a test's).
    std::unique_ptr<QApplication> application;
    // Declared after the application, so it is destroyed before it.
    std::unique_ptr<Window> window;
};

Status Service::New(bool anotherCopyRuns)
{
    gui_ = {new Gui, [](Gui* gui) { delete gui; }};
    if (!QApplication::instance()) {
        gui_->application = std::make_unique<QApplication>(gArgc, gArgv);
    }
    auto* application = qobject_cast<QApplication*>(QApplication::instance());
    ApplyTheme(*application);
    global::LoadImages();
    LoadSettings();

    gui_->window = std::make_unique<Window>("Vestrel 2FA Desktop");
    Window* window = gui_->window.get();
    window->SetMaster();
    if (auto icon = global::NewResource("app.png", "app")) {
        window->setWindowIcon(QIcon(QPixmap::fromImage(global::DecodePNG(icon->Content))));
    }

    if (anotherCopyRuns) {
        // The alert window leaves the ticket file alone.
        window->SetFixedSize(QSize(280, 160));
        window->SetContent(alertPage());
        window->show();
        return {};
    }
    window->SetFixedSize(QSize(kWindowWidth, kWindowHeight));
    return Init(window);
}

Status Service::Init(Window* window)
{
    vault_.removeSaveLeftovers();
    auto content = vault_.getData();
    if (!content) {
        return std::unexpected(content.error());
    }
    if (!content->empty()) {
        window->SetContent(pinPage(window, PinPageStartup, std::move(*content)));
    } else {
        window->SetContent(setPinPage(window, false));
    }
    window->show();
    // Both pages are drawn without libcrypto, which is opened at its first
    // use. Opening it while the user types keeps that load out of the PIN
    // check; the check waits for it if it comes first.
    clock().After(kCryptoPreloadDelay, [this] {
        workers().Start([](std::stop_token) { (void)global::LoadCrypto(); });
    });
    return {};
}

int Service::Run()
{
    const int code = QApplication::exec();
    // A code must not outlive the program on the clipboard.
    if (secretClipboard_) {
        secretClipboard_->Clear();
    }
    return code;
}

void Service::quit(int code) { QCoreApplication::exit(code); }

Window* Service::MasterWindow() const { return gui_ ? gui_->window.get() : nullptr; }

void Service::leaveMainPage()
{
    // Whatever page comes next, nothing that began on the accounts may show
    // itself there.
    accountsScreen.Leave();
    // Without tickets the main page started nothing.
    if (vault_.ticketCount() == 0) {
        return;
    }
    autoLock.Stop();
    stopPushSurvey();
}

}  // namespace app
