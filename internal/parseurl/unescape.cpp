/*
 * Decodes percent escapes in one left-to-right pass over the text, where one hex digit helper both
 * checks and converts digits and the first malformed escape ends the pass.
 */
#include "parseurl/unescape.h"

#include "global/wipe.h"
#include "parseurl/quote.h"

namespace parseurl {
namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

global::Result<std::string> PathUnescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // The length test comes first, so a cut-off "%4" fails before any digit is read past the
        // end.
        if (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0) {
            global::Wipe(out);  // the value may be a secret
            return global::Fail("invalid URL escape " + Quote(text.substr(i, 3)));
        }
        // "%2F" gives 2 * 16 + 15 = 47, the byte "/".
        out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
        i += 2;
    }
    return out;
}

}  // namespace parseurl
