/*
 * Reads a pasted activation link into a ZorURL. AddZorticket is the stricter entry: it checks the
 * raw text, calls parseZorticketURL to cut and decode it, and then refuses a link without
 * identifier or address. Once a key may have been read, errors go through refuse so that it is
 * wiped.
 */
#include "parseurl/parseZorticketURL.h"

#include "global/checkParameter.h"
#include "global/textcase.h"
#include "global/wipe.h"
#include "i18n/i18n.h"
#include "parseurl/unescape.h"

namespace parseurl {
namespace {

std::unexpected<global::Error> badFormat()
{
    return global::Fail(i18n::T("parseurl.fail_format"));
}

// A refused link may already hold its content key.
std::unexpected<global::Error> refuse(ZorURL& link, global::Error error)
{
    global::Wipe(link.Key);
    return std::unexpected(std::move(error));
}

// Explicit ranges keep the test to ASCII and independent of the locale, so bytes of multibyte
// characters are dropped by CleanUUID.
bool isAlnum(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string CleanUUID(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (isAlnum(c)) {
            out.push_back(c);
        }
    }
    return out;
}

global::Result<ZorURL> AddZorticket(std::string_view text)
{
    text = global::TrimSpace(text);
    if (!global::CheckUrl(text) || global::HasSpaceOrControl(text)) {
        return badFormat();
    }
    auto link = parseZorticketURL(text);
    if (!link) {
        return link;
    }
    // Without either the server cannot be asked, or has nothing to look up.
    if (link->ReqID.empty() || link->Address.empty()) {
        return refuse(*link, badFormat().error());
    }
    return link;
}

global::Result<ZorURL> parseZorticketURL(std::string_view text)
{
    const std::size_t sep = text.find("://");
    if (sep == std::string_view::npos) {
        return badFormat();
    }
    const std::string_view rest = text.substr(sep + 3);
    const std::size_t mark = rest.find('?');
    if (mark == std::string_view::npos) {
        return badFormat();
    }

    ZorURL link;
    // Only letters and digits stay, so "12ab-34/" becomes "12ab34". The result may be empty here;
    // AddZorticket is what refuses that.
    link.ReqID = CleanUUID(rest.substr(0, mark));
    const std::string_view query = rest.substr(mark + 1);
    if (query.empty()) {
        return link;
    }
    std::size_t start = 0;
    while (true) {
        // At the last piece amp is npos and substr cuts the huge count at the end. A trailing '&'
        // leaves an empty piece, which has no '=' and is refused.
        const std::size_t amp = query.find('&', start);
        const std::string_view piece = query.substr(start, amp - start);
        const std::size_t eq = piece.find('=');
        if (eq == std::string_view::npos) {
            return refuse(link, badFormat().error());
        }
        auto value = PathUnescape(piece.substr(eq + 1));
        if (!value) {
            return refuse(link, global::Error::Wrap("invalid value: " + value.error().Text(), value.error()));
        }
        // The value was decoded first, so a bad escape refuses the link even under a name that is
        // ignored here.
        const std::string_view name = piece.substr(0, eq);
        if (name == "address") {
            link.Address = std::move(*value);
        } else if (name == "key") {
            global::Wipe(link.Key);  // a repeated key replaces the earlier one
            link.Key = global::ToUpper(*value);
            global::Wipe(*value);
        } else if (name == "pinLen") {
            link.PinLen = std::move(*value);
        }
        if (amp == std::string_view::npos) {
            break;
        }
        start = amp + 1;
    }
    return link;
}

}  // namespace parseurl
