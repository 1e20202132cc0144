/*
 * Judges PIN texts by rules checked in order, where the first broken one supplies the message key;
 * nothing is stored or compared with a saved PIN.
 */
#include "app/core/pinRules.h"

namespace app {

std::size_t utf8Length(std::string_view text)
{
    std::size_t n = 0;
    for (unsigned char c : text) {
        // Continuation bytes (10xxxxxx) belong to the character before them.
        if ((c & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n;
}

PinVerdict pinsVerdict(std::string_view pines, std::string_view pinOther)
{
    // A half-filled pair is invalid but carries no message.
    if (pines.empty() || pinOther.empty()) {
        return {false, ""};
    }
    if (pines != pinOther) {
        return {false, "setpin.pin_ivailable"};
    }
    if (pines.find(' ') != std::string_view::npos) {
        return {false, "setpin.pin_probel"};
    }
    // Six two-byte letters are 12 bytes but count as 6, so they pass.
    if (utf8Length(pines) < kMinPinLength) {
        return {false, "setpin.set_pin_with_len"};
    }
    return {true, ""};
}

PinVerdict pinEntryVerdict(std::string_view text)
{
    if (text.find(' ') != std::string_view::npos) {
        return {false, "pinpage.pin_probel"};
    }
    if (text.empty()) {
        return {false, "pinpage.pin_exist"};
    }
    return {true, ""};
}

}  // namespace app
