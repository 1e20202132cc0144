// The language page: the user switches the interface between Russian and
// English. Nothing changes until the save button; then the main page is
// built anew in the chosen language and settings.cfg keeps it for the next
// start.

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "app/core/service.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "global/setImage.h"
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

    auto* page = new QWidget;
    page->setObjectName("languagePage");
    const int pad = myTheme{}.Size("padding");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(pad);

    QLabel* description = wrappedLabel(translated("language.description"), Qt::AlignCenter, false);
    description->setObjectName("languageDescription");
    layout->addWidget(description);
    layout->addStretch();

    auto* selector = new QComboBox;
    selector->setObjectName("languageSelect");
    selector->setAccessibleName(translated("language.toolbar_title"));
    for (const auto& option : kLanguages) {
        selector->addItem(translated(option.key));
    }
    selector->setPlaceholderText(currentLanguageLabel());
    selector->setCurrentIndex(-1);
    QObject::connect(selector, &QComboBox::textActivated, page, [selectedLang](const QString& label) {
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
    QObject::connect(save, &QPushButton::clicked, page, [this, window, selectedLang] {
        if (*selectedLang == i18n::Current()) {
            return;
        }
        i18n::SetLanguage(*selectedLang);
        // Not reported: the language holds for this run, and the next start
        // reads whatever settings.cfg then holds.
        (void)SaveSettings();
        MainPage(window);
    });

    auto* selectorRow = new QHBoxLayout;
    selectorRow->addWidget(spacer());
    selectorRow->addWidget(selector);
    selectorRow->addWidget(spacer());
    layout->addLayout(selectorRow);

    QWidget* picture = global::NewImage("language.png", "language");
    picture->setMinimumSize(200, 200);
    picture->resize(200, 200);
    layout->addWidget(picture, 0, Qt::AlignHCenter);

    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(spacer());
    saveRow->addWidget(save);
    saveRow->addWidget(spacer());
    layout->addLayout(saveRow);
    return page;
}

}  // namespace app
