#include "app/shell/loginNotice.h"

#include <QApplication>
#include <QWidget>

#include "app/shell/desktopNotifier.h"
#include "i18n/i18n.h"

namespace app {

LoginNotice::LoginNotice(QWidget* window) : QObject(window), window_(window)
{
    notifier_ = NewDesktopNotifier(window, [this] { BringToFront(); });
}

LoginNotice::LoginNotice(QWidget* window, std::unique_ptr<DesktopNotifier> notifier)
    : QObject(window), window_(window), notifier_(std::move(notifier))
{
}

LoginNotice::~LoginNotice() { end(); }

void LoginNotice::Show(QObject* loginWindow, const QString& issuer, const QString& host)
{
    // A notice of an earlier login window never outlives it, even when that
    // window's deletion is still pending.
    end();
    if (windowInFront()) {
        return;
    }
    // Until the user comes to the window: the urgency hint on X11, the
    // flashing taskbar button on Windows.
    QApplication::alert(window_);
    // The organisation and the server only: a notification can show on a
    // locked screen, so neither the request's description nor anything of
    // the account goes into it.
    const QString body = issuer + '\n' + QString::fromStdString(i18n::T("auth.notice_server")) + ' ' + host;
    notifier_->Post(QString::fromStdString(i18n::T("auth.notice_title")), body);
    posted_ = true;
    loginWindowGone_ = connect(loginWindow, &QObject::destroyed, this, [this] { end(); });
}

void LoginNotice::BringToFront()
{
    window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool LoginNotice::windowInFront() const
{
    return QApplication::activeWindow() == window_ && !window_->isMinimized();
}

void LoginNotice::end()
{
    disconnect(loginWindowGone_);
    if (posted_) {
        posted_ = false;
        notifier_->Withdraw();
    }
}

}  // namespace app
