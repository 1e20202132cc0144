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

namespace {

bool grabTo(app::Window& window, const QDir& folder, const QString& name)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const QString path = folder.filePath(name);
    if (!window.grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    return true;
}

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

    const i18n::Language before = i18n::Current();
    for (const char* language : {"en", "ru"}) {
        i18n::SetLanguage(language);
        const QString suffix = QString("-%1.png").arg(language);
        showUnderBackToolbar(service, window, "period.toolbar_title", service.selectionPINcodePeriodPage());
        ok &= grabTo(window, folder, "lock-period-page" + suffix);
        showUnderBackToolbar(service, window, "language.toolbar_title", service.selectionLanguagePage(&window));
        ok &= grabTo(window, folder, "language-page" + suffix);
    }
    i18n::SetLanguage(before);

    window.SetContent(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}
