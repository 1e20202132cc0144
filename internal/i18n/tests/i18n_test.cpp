#include <gtest/gtest.h>

#include <string>

#include "i18n/i18n.h"
#include "i18n/translations.h"
#include "tests/support/languageguard.h"

namespace {

class CurrentLanguage : public ::testing::Test {
protected:
    testsupport::ScopedLanguage language_{"ru"};
};

TEST(Lookup, FallsBackToRussianThenToTheKey) {
    const i18n::Table table = {
        {"ru", {{"both", "оба"}, {"ru.only", "только ru"}}},
        {"en", {{"both", "both"}, {"en.only", "en only"}}},
    };
    EXPECT_EQ(i18n::lookup(table, "en", "both"), "both");
    EXPECT_EQ(i18n::lookup(table, "en", "ru.only"), "только ru");
    EXPECT_EQ(i18n::lookup(table, "en", "en.only"), "en only");
    EXPECT_EQ(i18n::lookup(table, "en", "nowhere"), "nowhere");
    EXPECT_EQ(i18n::lookup(table, "ru", "both"), "оба");
    EXPECT_EQ(i18n::lookup(table, "ru", "en.only"), "en.only");
    // A language the table does not hold reads the Russian texts.
    EXPECT_EQ(i18n::lookup(table, "de", "both"), "оба");
    EXPECT_EQ(i18n::lookup(table, "de", "en.only"), "en.only");
}

TEST(Lookup, TableWithoutRussianShowsKeys) {
    const i18n::Table table = {{"en", {{"k", "text"}}}};
    EXPECT_EQ(i18n::lookup(table, "ru", "k"), "k");
    EXPECT_EQ(i18n::lookup(table, "en", "k"), "text");
}

TEST(StringToLanguage, OnlyExactEnIsEnglish) {
    const struct {
        std::string text;
        std::string want;
    } cases[] = {
        {"en", "en"}, {"ru", "ru"}, {"EN", "ru"}, {"En", "ru"},  {"en ", "ru"},
        {"de", "ru"}, {"", "ru"},   {"english", "ru"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(i18n::StringToLanguage(c.text), c.want) << "text \"" << c.text << "\"";
    }
}

TEST_F(CurrentLanguage, StartsRussianAndSwitches) {
    EXPECT_EQ(i18n::Current(), "ru");
    EXPECT_EQ(i18n::T("dubalert.close"), "Закрыть");

    i18n::SetLanguage("en");
    EXPECT_EQ(i18n::Current(), "en");
    EXPECT_EQ(i18n::T("dubalert.close"), "Close");

    i18n::SetLanguage("ru");
    EXPECT_EQ(i18n::T("dubalert.close"), "Закрыть");
}

TEST_F(CurrentLanguage, MissingKeyIsShownAsItself) {
    EXPECT_EQ(i18n::T("no.such_key"), "no.such_key");
    i18n::SetLanguage("en");
    EXPECT_EQ(i18n::T("no.such_key"), "no.such_key");
    EXPECT_EQ(i18n::T(""), "");
}

TEST_F(CurrentLanguage, UnknownLanguageShowsRussian) {
    i18n::SetLanguage("de");
    EXPECT_EQ(i18n::T("listotp.yes"), "Да");
}

// Texts are the program's own wording, odd spellings and headings included.
TEST_F(CurrentLanguage, TextsAreKeptVerbatim) {
    EXPECT_EQ(i18n::T("getotp.invalid_data"), "Неподдерживаемые даннные!");
    EXPECT_EQ(i18n::T("pinpage.pin_probel"), "PIN-код содерержит пробелы");
    EXPECT_EQ(i18n::T("check.second_1"), "секунду");
    EXPECT_EQ(i18n::T("error.header"), "# Ошибка");
    i18n::SetLanguage("en");
    EXPECT_EQ(i18n::T("zorticket.check_link"),
              "check if the entered link is correct, as the 'key' field is missing or contains an error");
    EXPECT_EQ(i18n::T("main.no_accounts"), "### You have no accounts yet");
    EXPECT_EQ(i18n::T("language.en"), "English");
}

// Guards the table itself: both languages must carry the same keys, each with
// a text, or a page would silently show a Russian text or a bare key.
TEST(Translations, BothLanguagesHoldTheSameNonEmptyKeys) {
    const auto& table = i18n::translations();
    ASSERT_EQ(table.size(), 2u);
    const auto& ru = table.at("ru");
    const auto& en = table.at("en");
    // The program's 93 texts and the 19 names of its icon buttons, entries,
    // lists and pop-ups for screen readers, the title of a failed re-read
    // of the ticket file, the two texts of a login request's desktop
    // notification, the three texts of an unreadable device key and a
    // PIN change that was not saved, the title of a wipe that could not
    // erase the file, the reveal button's two tooltips with its shortcut,
    // the three states of a push server in words, the name of a TOTP card's
    // time bar and the four first lines of a network failure.
    EXPECT_EQ(ru.size(), 129u);
    ASSERT_EQ(ru.size(), en.size());
    for (const auto& [key, text] : ru) {
        EXPECT_FALSE(text.empty()) << key;
        auto it = en.find(key);
        ASSERT_NE(it, en.end()) << key;
        EXPECT_FALSE(it->second.empty()) << key;
    }
}

}  // namespace
