/*
 * Fixes the order in which PIN rules are applied, since a verdict carries one message key, that of
 * the first broken rule. Choosing a PIN compares two entries: an empty one is refused without a
 * message, then come mismatch, a space and fewer than six characters. Entering a PIN uses message
 * keys of its own and has no minimum length.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/core/pinRules.h"

namespace {

struct PairCase {
    const char* name;
    std::string pines;
    std::string other;
    bool valid;
    const char* key;
};

TEST(PinsVerdict, OrderOfRules)
{
    // Two bytes per letter, so the first 10 bytes are exactly five letters. A length rule that
    // counted bytes would accept them.
    const std::string cyrillic = "\xD0\xBF\xD0\xB8\xD0\xBD\xD0\xBA\xD0\xBE\xD0\xB4";  // "пинкод": 6 letters, 12 bytes
    const PairCase cases[] = {
        {"both empty", "", "", false, ""},
        {"first empty", "", "123456", false, ""},
        {"other empty", "123456", "", false, ""},
        {"mismatch", "123456", "123457", false, "setpin.pin_ivailable"},
        {"mismatch beats space and length", "1 2", "12345", false, "setpin.pin_ivailable"},
        {"space", "123 456", "123 456", false, "setpin.pin_probel"},
        {"space beats length", "1 2", "1 2", false, "setpin.pin_probel"},
        {"five digits", "12345", "12345", false, "setpin.set_pin_with_len"},
        {"six digits", "123456", "123456", true, ""},
        {"six Cyrillic letters", cyrillic, cyrillic, true, ""},
        {"five Cyrillic letters are ten bytes", cyrillic.substr(0, 10), cyrillic.substr(0, 10), false,
         "setpin.set_pin_with_len"},
        {"tab is not a space", "12\t456", "12\t456", true, ""},
        {"very long", std::string(10000, '7'), std::string(10000, '7'), true, ""},
        {"very long, last character differs", std::string(9999, '7') + "8", std::string(10000, '7'), false,
         "setpin.pin_ivailable"},
    };
    for (const auto& c : cases) {
        const auto v = app::pinsVerdict(c.pines, c.other);
        EXPECT_EQ(v.valid, c.valid) << c.name;
        EXPECT_EQ(v.messageKey, c.key) << c.name;
    }
}

TEST(PinEntryVerdict, SpaceBeforeEmptyAndNoMinimum)
{
    const struct {
        std::string text;
        bool valid;
        const char* key;
    } cases[] = {
        {"", false, "pinpage.pin_exist"},
        {" ", false, "pinpage.pin_probel"},
        {"12 34", false, "pinpage.pin_probel"},
        {"1", true, ""},
        {"\xD0\xBF", true, ""},
        {std::string(10000, 'x'), true, ""},
    };
    // Labels are cut to ten bytes so that a failure does not print the 10000-character entry.
    for (const auto& c : cases) {
        const auto v = app::pinEntryVerdict(c.text);
        EXPECT_EQ(v.valid, c.valid) << c.text.substr(0, 10);
        EXPECT_EQ(v.messageKey, c.key) << c.text.substr(0, 10);
    }
}

TEST(Utf8Length, CountsCharacters)
{
    EXPECT_EQ(app::utf8Length(""), 0u);
    EXPECT_EQ(app::utf8Length("abc"), 3u);
    EXPECT_EQ(app::utf8Length("\xD0\xBF\xD0\xB8"), 2u);          // two Cyrillic letters
    // The literal is split because the hex escape would otherwise take the digit 1 as part of its
    // value. The five bytes count as two characters.
    EXPECT_EQ(app::utf8Length("\xF0\x9F\x94\x91" "1"), 2u);      // a four-byte character and a digit
}

}  // namespace
