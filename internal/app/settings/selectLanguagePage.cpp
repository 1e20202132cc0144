// The language page: the user switches the interface between Russian and
// English. Nothing changes until the save button; then the main page is
// built anew in the chosen language and settings.cfg keeps it for the next
// start.

#include <QComboBox>
#include <QPushButton>
#include <memory>
#include <string>

#include "app/core/service.h"
#include "app/settings/settingsPage.h"
#include "app/shell/widgets.h"
#include "i18n/i18n.h"

namespace app {

namespace {

// The options, labelled in the current language.
struct LanguageOption {
    const char* key;
    const char* code;
};
constexpr LanguageOption kLanguages[] = {{"language.ru", "ru"}, {"language.en", "en"}};

QString currentLanguageLabel() { return translated(i18n::Current() == "en" ? "language.en" : "language.ru"); }

}  // namespace

QWidget* Service::selectionLanguagePage(Window* window)
{
    // The language chosen but not saved yet; it lives as long as the page.
    auto selectedLang = std::make_shared<i18n::Language>(i18n::Current());

    QStringList options;
    for (const auto& option : kLanguages) {
        options << translated(option.key);
    }
    const SettingsPage page = newSettingsPage({"language", "language.description", "language.toolbar_title", options,
                                               currentLanguageLabel(), "language.png", "language"});
    QObject::connect(page.selector, &QComboBox::textActivated, page.page, [selectedLang](const QString& label) {
        for (const auto& option : kLanguages) {
            if (label == translated(option.key)) {
                *selectedLang = option.code;
                return;
            }
        }
    });

    auto* save = new QPushButton(translated("language.save_btn"));
    save->setObjectName("languageSave");
    save->setAccessibleName(translated("language.save_btn"));
    SetImportance(save, Importance::High);
    QObject::connect(save, &QPushButton::clicked, page.page, [this, window, selectedLang] {
        if (*selectedLang == i18n::Current()) {
            return;
        }
        i18n::SetLanguage(*selectedLang);
        // Not reported: the language holds for this run, and the next start
        // reads whatever settings.cfg then holds.
        (void)SaveSettings();
        MainPage(window);
    });

    addCentredRow(page.layout, save);
    return page.page;
}

}  // namespace app
