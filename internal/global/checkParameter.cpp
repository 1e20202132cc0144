/*
 * Small checks on pasted link text that look at single bytes or fixed words and allocate nothing.
 * TrimSpace returns a view into the caller's text, which must outlive it; text of white space
 * alone gives an empty view.
 */
#include "global/checkParameter.h"

namespace global {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

bool CheckUrl(std::string_view text)
{
    return text.find("zorticket") != std::string_view::npos && text.find("address") != std::string_view::npos &&
           text.find("http") != std::string_view::npos;
}

std::string_view TrimSpace(std::string_view text)
{
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool HasSpaceOrControl(std::string_view text)
{
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
        // character without the cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

}  // namespace global
