#pragma once

#include <cstdint>
#include <string_view>

namespace app {

// A non-premultiplied 8-bit RGBA colour.
struct Color {
    std::uint8_t R = 0, G = 0, B = 0, A = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

// Server status colours.
inline constexpr Color blue{0, 110, 176, 255};   // reachable
inline constexpr Color gray{165, 165, 165, 165};  // nothing answered or failed yet
inline constexpr Color red{204, 0, 0, 255};       // failed

// The salt of the PIN key derivation. It must never change between versions
// that share a ticket file.
inline constexpr std::string_view salt{"\x5a\x3f\x91\x0c\xd2\x47\xb8\x1e\x66\xa4\x03\xfb\x2d\x78\xc9\x55", 16};

inline constexpr std::string_view kDataFolderName = "vestrel-2fa-desktop";

}  // namespace app
