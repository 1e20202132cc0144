#pragma once

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace app {

// One notification of the desktop at a time, shown outside the program's
// window, with a default action: the user's click on it. The desktop side
// differs per system (desktopNotifier_linux.cpp, desktopNotifier_windows.cpp);
// a desktop without notifications leaves Post without effect, never blocks
// and never fails loudly.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;

    // Shows the notification in place of the one shown before, if any. The
    // body is plain text.
    virtual void Post(const QString& title, const QString& body) = 0;
    // Takes the notification off the desktop; nothing when none is shown.
    virtual void Withdraw() = 0;
};

// The system's notifier for `window` (its icon and title name the sender).
// `activated` runs on the GUI thread when the user clicks the notification.
std::unique_ptr<DesktopNotifier> NewDesktopNotifier(QWidget* window, std::function<void()> activated);

}  // namespace app
