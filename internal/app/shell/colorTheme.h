#pragma once

#include <cstdint>
#include <variant>

#include "app/core/shared.h"

namespace app {

// Colour models a colour may come in besides the 8-bit non-premultiplied
// `Color`. Components are in the model's own depth; RGBA and RGBA64 are
// premultiplied by alpha.
struct NRGBA64 {
    std::uint16_t R = 0, G = 0, B = 0, A = 0;
};
struct Gray {
    std::uint8_t Y = 0;
};
struct Gray16 {
    std::uint16_t Y = 0;
};
struct Alpha {
    std::uint8_t A = 0;
};
struct Alpha16 {
    std::uint16_t A = 0;
};
struct RGBA {
    std::uint8_t R = 0, G = 0, B = 0, A = 0;
};
struct RGBA64 {
    std::uint16_t R = 0, G = 0, B = 0, A = 0;
};

using AnyColor = std::variant<Color, NRGBA64, Gray, Gray16, Alpha, Alpha16, RGBA, RGBA64>;

// The colour as 8-bit non-premultiplied components.
Color ToNRGBA(const AnyColor& colour);

// Undoes the alpha premultiplication of 16-bit components and narrows them
// to 8 bits. Fully transparent and fully opaque colours are only narrowed.
Color unmultiplyAlpha(const RGBA64& colour);

}  // namespace app
