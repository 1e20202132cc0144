/*
 * Builds the language page on top of SettingsPage, whose drop-down reports a choice as a
 * translated label. That label is turned back into a language code and held until the save button
 * is clicked, and only a code that differs from the current language is passed on.
 */
#include "app/settings/languagePage.h"

#include <QPushButton>

#include "app/shell/widgets.h"

namespace app {

namespace {

// The options, labelled in the current language.
struct LanguageOption {
    const char* key;
    const char* code;
};
constexpr LanguageOption kLanguages[] = {{"language.ru", "ru"}, {"language.en", "en"}};

QStringList optionLabels()
{
    QStringList options;
    for (const auto& option : kLanguages) {
        options << translated(option.key);
    }
    return options;
}

// A current language other than "en" is shown as Russian.
QString currentLanguageLabel() { return translated(i18n::Current() == "en" ? "language.en" : "language.ru"); }

}  // namespace

LanguagePage::LanguagePage(QWidget* parent)
    : SettingsPage({"language", "language.description", "language.toolbar_title", optionLabels(),
                    currentLanguageLabel(), "language.png", "language"},
                   parent),
      picked_(i18n::Current())
{
    connect(this, &SettingsPage::chosen, this, &LanguagePage::pick);

    auto* save = new QPushButton(translated("language.save_btn"));
    save->setObjectName("languageSave");
    save->setAccessibleName(translated("language.save_btn"));
    SetImportance(save, Importance::High);
    connect(save, &QPushButton::clicked, this, &LanguagePage::save);
    addCentredRow(save);
}

void LanguagePage::pick(const QString& label)
{
    for (const auto& option : kLanguages) {
        // Labels are translated afresh, so they match only while the interface keeps the language
        // the page was built in. An unknown label leaves picked_ alone.
        if (label == translated(option.key)) {
            picked_ = option.code;
            return;
        }
    }
}

void LanguagePage::save()
{
    if (picked_ != i18n::Current()) {
        emit saved(picked_);
    }
}

}  // namespace app
