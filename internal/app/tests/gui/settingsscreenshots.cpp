// The settings menu's own pages for the screenshot tool: the lock period
// page, with its list closed and open, and the language page, each under its
// back toolbar, in English and in Russian.

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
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

// The window with `select`'s list open over it: the list is a window of
// its own, so it is drawn onto the window's picture where it stands.
bool saveWithOpenList(app::Window& window, QComboBox* select, const QDir& folder, const QString& name)
{
    select->showPopup();
    shots::settle();
    QWidget* list = select->view()->window();
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    painter.drawPixmap(list->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)), list->grab());
    painter.end();
    select->hidePopup();
    const QString path = folder.filePath(name);
    if (!picture.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    return true;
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
        ok &= saveWithOpenList(window, window.findChild<QComboBox*>("periodSelect"), folder,
                               "lock-period-list" + suffix);
        showUnderBackToolbar(service, window, "language.toolbar_title", service.selectionLanguagePage(&window));
        ok &= shots::save(window, folder, "language-page" + suffix);
    }

    window.SetContent(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}
