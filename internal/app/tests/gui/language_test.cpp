#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/translations.h"
#include "mainfixture.h"
#include "tests/support/languageguard.h"
#include "tests/support/files.h"

namespace app::testing {
namespace {

class LanguagePageTest : public MainPageTest {
protected:
    // Puts the fixture's English back after a test that switches language.
    testsupport::ScopedLanguage languageGuard;

    std::optional<std::string> settingsFile() const
    {
        if (!std::filesystem::exists(dir / "settings.cfg")) {
            return std::nullopt;
        }
        return testsupport::ReadWholeFile(dir / "settings.cfg");
    }

    // The settings menu as the gear shows it.
    QMenu* shownMenu()
    {
        click("settingsButton");
        for (auto* menu : window->findChildren<QMenu*>("settingMenu")) {
            if (menu->isVisible()) {
                return menu;
            }
        }
        ADD_FAILURE() << "the gear shows no menu";
        return nullptr;
    }

    // The texts of the main page: its labels and the settings menu's entries.
    std::vector<QString> mainPageTexts()
    {
        std::vector<QString> texts;
        for (auto* label : window->Content()->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                texts.push_back(label->text());
            }
        }
        if (QMenu* menu = shownMenu()) {
            for (auto* action : menu->actions()) {
                texts.push_back(action->text());
            }
            menu->hide();
        }
        return texts;
    }

    static QString text(const char* language, const char* key)
    {
        return QString::fromStdString(i18n::lookup(i18n::translations(), language, key));
    }

    // Fails for a text of the page that belongs to the other language only.
    void expectNoTextOf(const char* other, const char* language)
    {
        const auto& table = i18n::translations();
        for (const QString& shown : mainPageTexts()) {
            for (const auto& [key, otherText] : table.at(other)) {
                if (otherText != table.at(language).at(key)) {
                    EXPECT_NE(shown.toStdString(), otherText) << key << " still in " << other;
                }
            }
        }
    }

    void expectMainPageIn(const char* language)
    {
        ASSERT_TRUE(onMainPage());
        EXPECT_EQ(i18n::Current(), language);
        EXPECT_EQ(find<QLabel>("countLabel")->text(), text(language, "listotp.count") + " 2");
        const std::vector<QString> texts = mainPageTexts();
        for (const char* key : {"main.app_title", "menu.change_pin", "menu.change_period", "menu.change_language"}) {
            EXPECT_NE(std::find(texts.begin(), texts.end(), text(language, key)), texts.end()) << key;
        }
        expectNoTextOf(language == std::string("en") ? "ru" : "en", language);
    }
};

// English to Russian and back: the main page is rebuilt in the chosen
// language, settings.cfg holds it, and the next start reads it back.
TEST_F(LanguagePageTest, SwitchesTheInterfaceAndKeepsIt)
{
    expectMainPageIn("en");

    openMenuEntry("menuChangeLanguage");
    EXPECT_EQ(find<QLabel>("toolbarTitle")->text(), "Select language");
    EXPECT_EQ(find<QLabel>("languageDescription")->text(), "Choose the interface language");
    EXPECT_EQ(find<QPushButton>("languageSave")->text(), "Save");
    auto* selector = find<QComboBox>("languageSelect");
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->placeholderText(), "English");
    EXPECT_EQ(selector->currentIndex(), -1);
    EXPECT_EQ(options(selector), QStringList({"Russian", "English"}));
    EXPECT_EQ(selector->accessibleName(), "Select language");
    EXPECT_EQ(find<QPushButton>("languageSave")->accessibleName(), "Save");
    EXPECT_EQ(find("language")->size(), QSize(200, 200));

    choose("languageSelect", "Russian");
    EXPECT_EQ(i18n::Current(), "en");
    click("languageSave");
    expectMainPageIn("ru");
    EXPECT_EQ(settingsFile(), R"({"language":"ru"})");
    // With accounts the rebuilt main page runs a countdown again.
    EXPECT_TRUE(service->autoLock.Running());

    openMenuEntry("menuChangeLanguage");
    EXPECT_EQ(find<QLabel>("toolbarTitle")->text(), "Выбор языка");
    EXPECT_EQ(find<QPushButton>("languageSave")->text(), "Сохранить");
    EXPECT_EQ(find<QComboBox>("languageSelect")->placeholderText(), "Русский");
    EXPECT_EQ(options(find<QComboBox>("languageSelect")), QStringList({"Русский", "English"}));
    EXPECT_EQ(find<QComboBox>("languageSelect")->accessibleName(), "Выбор языка");
    choose("languageSelect", "English");
    click("languageSave");
    expectMainPageIn("en");
    EXPECT_EQ(settingsFile(), R"({"language":"en"})");

    i18n::SetLanguage("ru");
    Service restarted(dir);
    restarted.LoadSettings();
    EXPECT_EQ(i18n::Current(), "en");
}

// Saving the language already in use does nothing: the page stays and
// settings.cfg is not written.
TEST_F(LanguagePageTest, SavingTheCurrentLanguageDoesNothing)
{
    const struct {
        const char* language;
        std::vector<QString> choices;
    } cases[] = {
        {"en", {}},
        {"en", {"English"}},
        {"en", {"Russian", "English"}},
        {"ru", {"Русский"}},
        {"ru", {"English", "Русский"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language + (c.choices.empty() ? std::string() : " " + c.choices.back().toStdString()));
        i18n::SetLanguage(c.language);
        showMainPage();
        openMenuEntry("menuChangeLanguage");
        for (const QString& choice : c.choices) {
            choose("languageSelect", choice);
        }
        click("languageSave");
        EXPECT_EQ(count("languagePage"), 1);
        EXPECT_EQ(i18n::Current(), c.language);
        EXPECT_EQ(settingsFile(), std::nullopt);
    }
}

// The back arrow leaves a choice unsaved: the language stays as it was.
TEST_F(LanguagePageTest, BackArrowKeepsTheLanguage)
{
    openMenuEntry("menuChangeLanguage");
    choose("languageSelect", "Russian");
    click("backButton");
    expectMainPageIn("en");
    EXPECT_EQ(settingsFile(), std::nullopt);
}

}  // namespace
}  // namespace app::testing
