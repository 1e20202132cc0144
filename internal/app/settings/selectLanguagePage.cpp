// Placeholder until the language page lands.

#include <QWidget>

#include "app/core/service.h"

namespace app {

QWidget* Service::selectionLanguagePage(Window*)
{
    auto* page = new QWidget;
    page->setObjectName("languagePage");
    return page;
}

}  // namespace app
