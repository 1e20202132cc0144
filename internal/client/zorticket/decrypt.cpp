/*
 * Turns an activation link's key text and an encrypted answer into a content map. linkKeyBytes
 * pads and decodes the key for both CheckLinkKey, which only tests it, and decryprionContent,
 * which goes on to split the text, decode its pieces, open them with openAESGCM and parse the
 * result. Key bytes and plaintext sit in Secret holders, so early returns wipe them too.
 */
#include "client/zorticket/zorclient.h"

#include <vector>

#include "client/request/base64.h"
#include "client/zorticket/aesgcm.h"
#include "global/base32.h"
#include "global/wipe.h"

namespace zorticket {

namespace {

// Wipes the key bytes and the plaintext on every path.
struct Secret {
    std::vector<unsigned char> bytes;
    ~Secret() { global::Wipe(bytes); }
};

// The three "."-separated pieces; a fourth "." stays inside the third piece.
std::vector<std::string_view> splitContent(std::string_view content)
{
    // "a.b.c.d" gives "a", "b" and "c.d"; "a.b" gives two pieces, which the caller refuses.
    std::vector<std::string_view> parts;
    while (parts.size() < 2) {
        const size_t dot = content.find('.');
        if (dot == std::string_view::npos) {
            break;
        }
        parts.push_back(content.substr(0, dot));
        content.remove_prefix(dot + 1);
    }
    parts.push_back(content);
    return parts;
}

}  // namespace

std::string keyChecking(std::string_view key)
{
    // Sized once, so no buffer holding the key is left behind by growing.
    std::string padded;
    // Rounds up to a multiple of eight: 26 characters reserve 32, and six "=" follow.
    padded.reserve((key.size() + 7) / 8 * 8);
    padded.append(key);
    while (padded.size() % 8 != 0) {
        padded.push_back('=');
    }
    return padded;
}

global::Result<std::vector<unsigned char>> linkKeyBytes(std::string_view key)
{
    if (key.size() > 32) {
        return global::Fail("len key more 32 symbols");
    }
    std::string padded = keyChecking(key);
    auto bytes = global::Base32Decode(padded);
    // Wiped before the result is looked at, so a decoding error leaves no padded copy either.
    global::Wipe(padded);
    if (!bytes) {
        return bytes;
    }
    // 26 characters carry 130 bits and give 16 bytes, which pass; 32 characters give 20 bytes,
    // which are refused.
    if (const size_t size = bytes->size(); size != 16 && size != 24 && size != 32) {
        global::Wipe(*bytes);
        return global::Fail("invalid AES key size " + std::to_string(size));
    }
    return bytes;
}

global::Status CheckLinkKey(std::string_view key)
{
    // Without this return an empty key would decode to zero bytes and be refused for its size.
    if (key.empty()) {
        return {};
    }
    auto bytes = linkKeyBytes(key);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    global::Wipe(*bytes);
    return {};
}

global::Result<client::SecretMap> decryprionContent(const std::string& key, std::string_view content)
{
    auto keyBytes = linkKeyBytes(key);
    if (!keyBytes) {
        return std::unexpected(keyBytes.error());
    }
    Secret aesKey{std::move(*keyBytes)};

    const auto parts = splitContent(content);
    if (parts.size() < 3) {
        return global::Fail("activation link don't have 3 parts");
    }
    auto sealed = client::Base64URLDecode(parts[1]);
    if (!sealed) {
        return std::unexpected(sealed.error());
    }
    auto tag = client::Base64URLDecode(parts[2]);
    if (!tag) {
        return std::unexpected(tag.error());
    }
    auto nonce = client::Base64URLDecode(parts[0]);
    if (!nonce) {
        return std::unexpected(nonce.error());
    }
    // openAESGCM expects the tag as the last 16 bytes of one buffer, so the third piece is joined
    // to the second.
    sealed->insert(sealed->end(), tag->begin(), tag->end());

    Secret plain;
    if (auto opened = openAESGCM(aesKey.bytes, *nonce, *sealed, plain.bytes); !opened) {
        return std::unexpected(opened.error());
    }
    return client::ReadSecretObject(plain.bytes, true);
}

}  // namespace zorticket
