#pragma once

#include <cstdint>
#include <string_view>

namespace parseurl {

// One decoded character of UTF-8 text.
struct Rune {
    char32_t value;     // kRuneError for an invalid sequence
    std::size_t width;  // bytes consumed; 1 for an invalid sequence
};

inline constexpr char32_t kRuneError = 0xFFFD;

// Decodes the first character of a non-empty `s`, strictly: overlong forms,
// surrogates and values above U+10FFFF are invalid and consume one byte.
inline Rune DecodeRune(std::string_view s)
{
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c0 = b(0);
    if (c0 < 0x80) {
        return {c0, 1};
    }
    std::size_t width = 0;
    char32_t value = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c0 >= 0xC2 && c0 <= 0xDF) {
        width = 2;
        value = c0 & 0x1F;
    } else if (c0 >= 0xE0 && c0 <= 0xEF) {
        width = 3;
        value = c0 & 0x0F;
        if (c0 == 0xE0) {
            lo = 0xA0;
        } else if (c0 == 0xED) {
            hi = 0x9F;
        }
    } else if (c0 >= 0xF0 && c0 <= 0xF4) {
        width = 4;
        value = c0 & 0x07;
        if (c0 == 0xF0) {
            lo = 0x90;
        } else if (c0 == 0xF4) {
            hi = 0x8F;
        }
    } else {
        return {kRuneError, 1};
    }
    if (s.size() < width || b(1) < lo || b(1) > hi) {
        return {kRuneError, 1};
    }
    for (std::size_t i = 1; i < width; ++i) {
        if (b(i) < 0x80 || b(i) > 0xBF) {
            return {kRuneError, 1};
        }
        value = (value << 6) | (b(i) & 0x3F);
    }
    return {value, width};
}

}  // namespace parseurl
