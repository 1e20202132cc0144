/*
 * Converts each supported colour model to 8-bit non-premultiplied components. Premultiplied
 * colours go through unmultiplyAlpha in 16 bits, the 8-bit ones being widened first; the others
 * are narrowed or copied directly.
 */
#include "app/shell/colorTheme.h"

namespace app {

namespace {

std::uint8_t hi(std::uint32_t v16) { return static_cast<std::uint8_t>(v16 >> 8); }

// Widens an 8-bit premultiplied colour the usual way (v * 0x101), so that 255
// becomes 65535.
RGBA64 widen(const RGBA& c)
{
    auto w = [](std::uint8_t v) { return static_cast<std::uint16_t>(v * 0x101); };
    return RGBA64{w(c.R), w(c.G), w(c.B), w(c.A)};
}

// Needs an overload for every alternative of AnyColor, or std::visit does not compile.
struct ToNRGBAVisitor {
    Color operator()(const Color& c) const { return c; }
    Color operator()(const NRGBA64& c) const { return Color{hi(c.R), hi(c.G), hi(c.B), hi(c.A)}; }
    Color operator()(const Gray& c) const { return Color{c.Y, c.Y, c.Y, 255}; }
    Color operator()(const Gray16& c) const { return Color{hi(c.Y), hi(c.Y), hi(c.Y), 255}; }
    Color operator()(const Alpha& c) const { return Color{255, 255, 255, c.A}; }
    Color operator()(const Alpha16& c) const { return Color{255, 255, 255, hi(c.A)}; }
    Color operator()(const RGBA& c) const { return unmultiplyAlpha(widen(c)); }
    Color operator()(const RGBA64& c) const { return unmultiplyAlpha(c); }
};

}  // namespace

Color ToNRGBA(const AnyColor& colour) { return std::visit(ToNRGBAVisitor{}, colour); }

Color unmultiplyAlpha(const RGBA64& c)
{
    const std::uint32_t a = c.A;
    // Zero alpha would divide by zero below, and full alpha leaves nothing to undo.
    if (a == 0 || a == 0xffff) {
        return Color{hi(c.R), hi(c.G), hi(c.B), hi(a)};
    }
    // The product fits 32 bits even at 0xffff * 0xffff. With v 0x4000 and alpha 0x8000 the
    // quotient is 0x7fff, giving 0x7f. Components must not exceed alpha.
    auto un = [a](std::uint32_t v) { return hi(v * 0xffff / a); };
    return Color{un(c.R), un(c.G), un(c.B), hi(a)};
}

}  // namespace app
