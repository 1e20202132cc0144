#pragma once

#include <string>
#include <string_view>

namespace global {

// Case mapping for names that are later compared with ASCII text (OTP kinds,
// hash names, Base32 secrets and keys). ASCII letters are mapped, and so are
// the few non-ASCII letters whose Unicode case partner is an ASCII letter
// (dotless i and long s upper-case to I and S, the Kelvin sign and capital I
// with dot lower-case to k and i), so such a name matches exactly when a full
// Unicode mapping would make it match. Other bytes are kept as they are.
inline std::string ToUpper(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= 'a' && c <= 'z') {
            out.push_back(static_cast<char>(c - 'a' + 'A'));
        } else if (text.substr(i, 2) == "\xC4\xB1") {  // U+0131
            out.push_back('I');
            ++i;
        } else if (text.substr(i, 2) == "\xC5\xBF") {  // U+017F
            out.push_back('S');
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

inline std::string ToLower(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            out.push_back(static_cast<char>(c - 'A' + 'a'));
        } else if (text.substr(i, 3) == "\xE2\x84\xAA") {  // U+212A
            out.push_back('k');
            i += 2;
        } else if (text.substr(i, 2) == "\xC4\xB0") {  // U+0130
            out.push_back('i');
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace global
