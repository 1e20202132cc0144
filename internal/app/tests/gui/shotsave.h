#pragma once

#include <QDir>
#include <QString>
#include <memory>

class QWidget;

namespace app {
class Service;
class Window;
}  // namespace app

// Shared by the screenshot tool's files.
namespace shots {

// Runs what is posted (GUI-thread calls, deferred deletes) so a shot shows
// the page as the user would see it.
void settle();

// Settles, then writes `w` as a PNG file `name` into `folder`; false, with a
// line on standard error, when the file cannot be written.
bool save(QWidget& w, const QDir& folder, const QString& name);

// A fresh 320 x 480 window, shown, with the service's main page in it: the
// page that pop-ups open over.
std::unique_ptr<app::Window> mainWindow(app::Service& service);

}  // namespace shots
