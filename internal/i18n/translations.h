#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "i18n/i18n.h"

namespace i18n {

// Key to text for one language.
using Texts = std::map<std::string, std::string, std::less<>>;
// Language to its texts.
using Table = std::map<Language, Texts, std::less<>>;

// The program's texts in "ru" and "en"; built on first use, never changed.
const Table& translations();

// The text of `key` in `table` for `language`, else its "ru" text, else the
// key itself. T() is this over translations() and the current language; it
// is separate so the fallback can be checked on any table.
std::string lookup(const Table& table, std::string_view language, std::string_view key);

}  // namespace i18n
