// The language page: the user switches the interface between Russian and
// English. Nothing changes until the save button; then the main page is
// built anew in the chosen language and settings.cfg keeps it for the next
// start.

#include "app/core/service.h"
#include "app/settings/languagePage.h"

namespace app {

QWidget* Service::selectionLanguagePage(Window* window)
{
    auto* page = new LanguagePage;
    QObject::connect(page, &LanguagePage::saved, page, [this, window](const i18n::Language& language) {
        i18n::SetLanguage(language);
        // Not reported: the language holds for this run, and the next start
        // reads whatever settings.cfg then holds.
        (void)SaveSettings();
        MainPage(window);
    });
    return page;
}

}  // namespace app
