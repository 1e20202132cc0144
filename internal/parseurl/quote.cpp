/*
 * Builds the quoted form of a value for messages. Quote decodes one character at a time and passes
 * it to appendEscaped, which picks the escape with the help of isPrint; bytes that do not decode
 * are written as hex directly.
 */
#include "parseurl/quote.h"

#include "parseurl/utf8.h"

namespace parseurl {
namespace {

constexpr const char* kHex = "0123456789abcdef";

struct Range {
    char32_t lo, hi;
};

// Characters above U+009F that do not print: the separators (Z* other than
// ' '), the format characters (Cf), the private-use areas (Co), the
// non-characters and the unassigned planes. Other unassigned code points of
// the assigned planes are not listed and print as they are.
constexpr Range kNotPrintable[] = {
    {0x00A0, 0x00A0},   {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x1680, 0x1680},   {0x180E, 0x180E},
    {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x2064},   {0x2066, 0x206F},   {0x3000, 0x3000},
    {0xE000, 0xF8FF},   {0xFDD0, 0xFDEF},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0x40000, 0xDFFFF},
    {0xE0000, 0xE00FF}, {0xE01F0, 0x10FFFF},
};

bool isPrint(char32_t r)
{
    // Below U+00A0 the answer comes from this one test, with 0x20 to 0x7E printing; the table
    // therefore starts at U+00A0.
    if (r < 0xA0) {
        return r >= 0x20 && r < 0x7F;
    }
    // The mask drops the plane and the lowest bit: 0x1FFFF & 0xFFFE is 0xFFFE.
    if ((r & 0xFFFE) == 0xFFFE) {  // U+xFFFE and U+xFFFF of every plane
        return false;
    }
    for (const Range& range : kNotPrintable) {
        if (r >= range.lo && r <= range.hi) {
            return false;
        }
    }
    return true;
}

void appendHex(std::string& out, char32_t value, int digits)
{
    // The highest digit comes first. For 0x1B with two digits shift runs 4, 0 and gives "1b".
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out.push_back(kHex[(value >> shift) & 0xF]);
    }
}

void appendEscaped(std::string& out, char32_t r, std::string_view raw)
{
    // These two print, so they must be caught before isPrint would let them be copied unescaped.
    if (r == '"' || r == '\\') {
        out.push_back('\\');
        out.push_back(static_cast<char>(r));
        return;
    }
    if (isPrint(r)) {
        out.append(raw);
        return;
    }
    switch (r) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\v': out += "\\v"; return;
    default: break;
    }
    if (r < 0x20 || r == 0x7F) {
        out += "\\x";
        appendHex(out, r, 2);
    } else if (r < 0x10000) {
        out += "\\u";
        appendHex(out, r, 4);
    } else {
        out += "\\U";
        appendHex(out, r, 8);
    }
}

}  // namespace

std::string Quote(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    while (!text.empty()) {
        const Rune rune = DecodeRune(text);
        // The width tells a byte that failed to decode from the same code point properly encoded
        // in the text, which is wider and goes on to appendEscaped.
        if (rune.value == kRuneError && rune.width == 1) {
            out += "\\x";
            appendHex(out, static_cast<unsigned char>(text[0]), 2);
        } else {
            appendEscaped(out, rune.value, text.substr(0, rune.width));
        }
        text.remove_prefix(rune.width);
    }
    out.push_back('"');
    return out;
}

}  // namespace parseurl
