/*
 * Checks the number and word pairs that CheckConter and CheckSecond build in Russian and English.
 * The language is one setting for the whole process, so each test selects it with
 * i18n::SetLanguage before it asks for a text, and the fixture puts it back.
 */
#include <gtest/gtest.h>

#include <string>

#include "global/numberWords.h"
#include "i18n/i18n.h"
#include "tests/support/languageguard.h"

namespace {

// Restores the interface language that a test changed.
class NumberWords : public ::testing::Test {
protected:
    // A fixture object is made anew for each test, so this guard is set up before the body runs
    // and undone after it, also when an assertion ends the test early.
    testsupport::ScopedLanguage language_;
};

struct Case {
    int v;
    const char* text;
};

TEST_F(NumberWords, TimesRussian)
{
    i18n::SetLanguage("ru");
    const Case cases[] = {
        {3, "3 раза"},   {6, "6 раз"},    {9, "9 раз"},    {1, "1 раз"},   {2, "2 раз"},
        {4, "4 раз"},    {21, "21 раз"},  {22, "22 раза"}, {24, "24 раза"}, {25, "25 раз"},
        {33, "33 раза"}, {0, "0 раз"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(global::CheckConter(c.v), c.text) << c.v;
    }
}

TEST_F(NumberWords, TimesEnglish)
{
    i18n::SetLanguage("en");
    const Case cases[] = {{1, "1 time"}, {3, "3 times"}, {6, "6 times"}, {9, "9 times"}, {0, "0 times"}};
    for (const auto& c : cases) {
        EXPECT_EQ(global::CheckConter(c.v), c.text) << c.v;
    }
}

// Every value the lockout countdown shows, 30 down to 0, in both languages.
TEST_F(NumberWords, SecondsOverTheCountdown)
{
    // Russian has a separate form for 2 to 4 and 22 to 24 where English keeps its plural: 22 gives
    // "22 секунды" and "22 seconds". The values 11 to 14 stay with the default "секунд".
    for (int v = 0; v <= 30; ++v) {
        const char* ru = "секунд";
        const char* en = "seconds";
        if (v == 1 || v == 21) {
            ru = "секунду";
            en = "second";
        } else if ((v >= 2 && v <= 4) || (v >= 22 && v <= 24)) {
            ru = "секунды";
        }
        i18n::SetLanguage("ru");
        EXPECT_EQ(global::CheckSecond(v), std::to_string(v) + " " + ru);
        i18n::SetLanguage("en");
        EXPECT_EQ(global::CheckSecond(v), std::to_string(v) + " " + en);
    }
}

TEST_F(NumberWords, SecondsBeyondTheCountdown)
{
    i18n::SetLanguage("ru");
    const Case cases[] = {{32, "32 секунды"}, {31, "31 секунд"}, {111, "111 секунд"}, {112, "112 секунды"}};
    for (const auto& c : cases) {
        EXPECT_EQ(global::CheckSecond(c.v), c.text) << c.v;
    }
}

}  // namespace
