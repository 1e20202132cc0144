#include "i18n/i18n.h"

#include <mutex>

#include "i18n/translations.h"

namespace i18n {

namespace {

// The interface language is written by the GUI thread and read by every
// thread that builds texts, so it is kept behind a lock.
std::mutex currentMutex;
Language current = "ru";

const Texts* textsOf(const Table& table, std::string_view language) {
    auto it = table.find(language);
    return it == table.end() ? nullptr : &it->second;
}

const std::string* textOf(const Texts* texts, std::string_view key) {
    if (texts == nullptr) return nullptr;
    auto it = texts->find(key);
    return it == texts->end() ? nullptr : &it->second;
}

}  // namespace

std::string lookup(const Table& table, std::string_view language, std::string_view key) {
    if (const auto* text = textOf(textsOf(table, language), key)) return *text;
    if (const auto* text = textOf(textsOf(table, "ru"), key)) return *text;
    return std::string(key);
}

std::string T(std::string_view key) { return lookup(translations(), Current(), key); }

void SetLanguage(const Language& language) {
    std::lock_guard lock(currentMutex);
    current = language;
}

Language Current() {
    std::lock_guard lock(currentMutex);
    return current;
}

Language StringToLanguage(std::string_view text) { return text == "en" ? "en" : "ru"; }

}  // namespace i18n
