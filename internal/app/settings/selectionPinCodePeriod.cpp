// Placeholder until the lock period page and the auto-lock land.

#include <QWidget>

#include "app/core/service.h"

namespace app {

QWidget* Service::selectionPINcodePeriodPage()
{
    auto* page = new QWidget;
    page->setObjectName("periodPage");
    return page;
}

void Service::verifyPassword(QMenu*, Window*) { stopVerifyPassword = [] {}; }

}  // namespace app
