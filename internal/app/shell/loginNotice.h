#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QWidget;

namespace app {

class DesktopNotifier;

// Tells the user about a login window that opens while the program's window
// is not the one in front: the desktop's attention request on the window
// and one desktop notification, withdrawn when the login window goes. The
// user's click on the notification brings the window to the front; nothing
// else ever raises it, so no keystroke meant for another program lands in
// ours.
class LoginNotice : public QObject {
public:
    // `window` is the program's top-level window.
    explicit LoginNotice(QWidget* window);
    // With another notifier than the desktop's (tests); its click handler
    // is the caller's to wire to BringToFront.
    LoginNotice(QWidget* window, std::unique_ptr<DesktopNotifier> notifier);
    ~LoginNotice() override;

    // Called when `loginWindow` has opened inside the window, for the
    // organisation `issuer` on the server `host`.
    void Show(QObject* loginWindow, const QString& issuer, const QString& host);

    // Shows the window as it was before it was minimised, in front and
    // active.
    void BringToFront();

private:
    bool windowInFront() const;
    void end();

    QWidget* window_;
    std::unique_ptr<DesktopNotifier> notifier_;
    QMetaObject::Connection loginWindowGone_;
    bool posted_ = false;
};

}  // namespace app
