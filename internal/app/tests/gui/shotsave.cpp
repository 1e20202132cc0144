/*
 * Saves widgets as PNG files, letting pending layout and deletion work finish before the picture
 * is taken.
 */
#include "shotsave.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

#include "app/core/service.h"
#include "app/shell/window.h"

namespace shots {

void settle()
{
    QCoreApplication::sendPostedEvents();
    // Deferred deletes are asked for by type, because a plain sendPostedEvents() outside an event
    // loop can leave them waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool save(QWidget& w, const QDir& folder, const QString& name)
{
    settle();
    const QString path = folder.filePath(name);
    if (!w.grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    return true;
}

// The caller owns the window, already shown and filled by the service.
std::unique_ptr<app::Window> mainWindow(app::Service& service)
{
    auto window = std::make_unique<app::Window>("Vestrel 2FA Desktop");
    window->SetFixedSize(QSize(320, 480));
    window->show();
    service.MainPage(window.get());
    return window;
}

}  // namespace shots
