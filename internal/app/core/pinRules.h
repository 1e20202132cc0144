#pragma once

#include <string>
#include <string_view>

namespace app {

// The mode of the PIN entry page.
enum PinPageState { PinPageStartup = 1, PinPageChange = 2, PinPageLocked = 3 };

// The outcome of a PIN text rule: whether the text may be used, and the
// translation key of the message to show (empty for none).
struct PinVerdict {
    bool valid = false;
    std::string messageKey;
};

// The set-PIN pair: the text being validated and the text of the other entry.
// Order matters: a mismatch is reported before spaces or length, so the user
// first sees that the two entries differ.
PinVerdict pinsVerdict(std::string_view pines, std::string_view pinOther);

// The PIN entry page accepts any non-empty text without spaces; the length
// is the stored file's business, not this page's.
PinVerdict pinEntryVerdict(std::string_view text);

// Characters, not bytes, of a UTF-8 text.
std::size_t utf8Length(std::string_view text);

// The smallest number of characters a new PIN has.
inline constexpr std::size_t kMinPinLength = 6;

}  // namespace app
