#pragma once

#include <string>
#include <string_view>

namespace i18n {

// A language name; "ru" and "en" are in use.
using Language = std::string;

// The text of `key` in the current language, else the Russian text, else the
// key itself.
std::string T(std::string_view key);

// Sets the current language (safe from any thread).
void SetLanguage(const Language& language);

// The current language; "ru" until SetLanguage is called.
Language Current();

// "en" for exactly "en", "ru" for any other text.
Language StringToLanguage(std::string_view text);

}  // namespace i18n
