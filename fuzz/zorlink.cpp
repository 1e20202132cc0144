// A pasted activation link: the link test and the link grammar must give a
// link or an error for any text, and the identifier keeps only ASCII letters
// and digits.
#include <cctype>

#include "fuzzinput.h"
#include "parseurl/parseZorticketURL.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto link = parseurl::AddZorticket(text);
    if (!link) {
        if (link.error().Text().empty()) {
            fuzz::broken("a refused link without an error text");
        }
        return 0;
    }
    for (const char c : link->ReqID) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            fuzz::broken("a request identifier with a character other than a letter or digit");
        }
    }
    return 0;
}
