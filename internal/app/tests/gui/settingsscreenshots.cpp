// The settings menu's own pages for the screenshot tool: the lock period
// page and the language page, each under its back toolbar, in English and
// in Russian.

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QToolBar>
#include <cstdio>

#include "app/core/service.h"
#include "app/shell/widgets.h"
#include "app/shell/window.h"
#include "i18n/i18n.h"
#include "shotsave.h"
#include "tests/support/languageguard.h"

namespace {

// The page under a back toolbar, as the settings menu shows it.
void showUnderBackToolbar(app::Service& service, app::Window& window, const char* titleKey, QWidget* page)
{
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    window.SetContent(app::vbox({service.goBackToolBar(i18n::T(titleKey), {}, &window), page}));
}

}  // namespace

bool settingsShots(app::Service& service, const QDir& folder)
{
    bool ok = true;
    app::Window window("Vestrel 2FA Desktop");
    window.SetFixedSize(QSize(320, 480));
    window.show();

    for (const char* language : {"en", "ru"}) {
        const testsupport::ScopedLanguage inLanguage(language);
        const QString suffix = QString("-%1.png").arg(language);
        showUnderBackToolbar(service, window, "period.toolbar_title", service.selectionPINcodePeriodPage());
        ok &= shots::save(window, folder, "lock-period-page" + suffix);
        showUnderBackToolbar(service, window, "language.toolbar_title", service.selectionLanguagePage(&window));
        ok &= shots::save(window, folder, "language-page" + suffix);
    }

    window.SetContent(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}
