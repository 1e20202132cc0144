#include "client/request/base64.h"

#include "global/cryptoapi.h"

namespace client {

namespace {

using global::Crypto;

bool isURLAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

global::Error illegalAt(size_t pos)
{
    return global::Error::New("illegal base64 data at input byte " + std::to_string(pos));
}

// Checks the URL-safe form and counts the padding. OpenSSL's decoder is
// lenient about where "=" may stand, so the layout is checked here.
global::Result<size_t> checkURLForm(std::string_view text)
{
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=') {
            // At most "xx==" or "xxx=": padding starts in the third or fourth
            // place of the last group.
            if (i % 4 < 2 || ++padding > 2) {
                return std::unexpected(illegalAt(i));
            }
        } else if (padding > 0 || !isURLAlphabet(c)) {
            return std::unexpected(illegalAt(i));
        }
    }
    if (text.size() % 4 != 0) {
        return std::unexpected(illegalAt(text.size() - text.size() % 4));
    }
    return padding;
}

}  // namespace

std::string Base64Encode(std::span<const unsigned char> data)
{
    if (!global::LoadCrypto()) {
        return {};
    }
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int n =
        Crypto().encode_block(reinterpret_cast<unsigned char*>(out.data()), data.data(), static_cast<int>(data.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

global::Result<std::vector<unsigned char>> Base64URLDecode(std::string_view text)
{
    const auto padding = checkURLForm(text);
    if (!padding) {
        return std::unexpected(padding.error());
    }
    if (auto loaded = global::LoadCrypto(); !loaded) {
        return std::unexpected(loaded.error());
    }
    std::string standard(text);
    for (char& c : standard) {
        if (c == '-') {
            c = '+';
        } else if (c == '_') {
            c = '/';
        }
    }
    // EVP_DecodeBlock writes three bytes per group, counting the padding as
    // zero bytes; the padding tells how many of them are real.
    std::vector<unsigned char> out(standard.size() / 4 * 3);
    const int n = Crypto().decode_block(out.data(), reinterpret_cast<const unsigned char*>(standard.data()),
                                        static_cast<int>(standard.size()));
    if (n < 0 || static_cast<size_t>(n) != out.size()) {
        return std::unexpected(illegalAt(0));
    }
    out.resize(out.size() - *padding);
    return out;
}

}  // namespace client
