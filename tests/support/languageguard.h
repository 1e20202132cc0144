#pragma once

#include "i18n/i18n.h"

namespace testsupport {

// Keeps the interface language a test changes from reaching the next test:
// the destructor puts back the language current at construction. Given a
// language, it switches to that one at once.
class ScopedLanguage {
public:
    ScopedLanguage() : saved_(i18n::Current()) {}
    explicit ScopedLanguage(const i18n::Language& language) : saved_(i18n::Current())
    {
        i18n::SetLanguage(language);
    }
    ~ScopedLanguage() { i18n::SetLanguage(saved_); }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    i18n::Language saved_;
};

}  // namespace testsupport
