// Desktop notifications on Windows: the message of a tray icon, which the
// system shows as a toast (a balloon on older systems). The icon is there
// only while a notification is.

#include <QSystemTrayIcon>
#include <QWidget>

#include "app/shell/desktopNotifier.h"
#include "global/log.h"

namespace app {
namespace {

class TrayMessage : public DesktopNotifier {
public:
    TrayMessage(QWidget* window, std::function<void()> activated) : window_(window), activated_(std::move(activated))
    {
    }

    void Post(const QString& title, const QString& body) override
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            if (!reported_) {
                reported_ = true;
                global::Log("desktop notifications unavailable: no system tray");
            }
            return;
        }
        if (!tray_) {
            tray_ = std::make_unique<QSystemTrayIcon>(window_->windowIcon());
            tray_->setToolTip(window_->windowTitle());
            QObject::connect(tray_.get(), &QSystemTrayIcon::messageClicked, [this] { activated_(); });
        }
        tray_->show();
        tray_->showMessage(title, body, window_->windowIcon());
    }

    // Hiding the icon takes its message with it.
    void Withdraw() override
    {
        if (tray_) {
            tray_->hide();
        }
    }

private:
    QWidget* window_;
    std::function<void()> activated_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    bool reported_ = false;
};

}  // namespace

std::unique_ptr<DesktopNotifier> NewDesktopNotifier(QWidget* window, std::function<void()> activated)
{
    return std::make_unique<TrayMessage>(window, std::move(activated));
}

}  // namespace app
