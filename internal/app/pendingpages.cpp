// Stand-ins for the PIN entry, set-PIN and main pages, which are not written
// yet. Each shows only its name, so that start-up, the error page and the
// toolbars can be built and tested against the real call paths. Replace each
// definition here by the real page and delete it from this file.

#include <QLabel>

#include "app/service.h"
#include "app/widgets.h"
#include "app/window.h"

namespace app {

namespace {

QWidget* placeholder(const char* name)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* label = wrappedLabel(QString("%1 (not built yet)").arg(name), Qt::AlignCenter, false, page);
    label->setGeometry(20, 200, 280, 50);
    return page;
}

}  // namespace

QWidget* Service::pinPage(Window*, PinPageState, std::string) { return placeholder("pinPage"); }

QWidget* Service::setPinPage(Window*, bool) { return placeholder("setPinPage"); }

void Service::MainPage(Window* window) { window->SetContent(placeholder("mainPage")); }

}  // namespace app
