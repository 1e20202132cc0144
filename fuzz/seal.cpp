/*
 * Encrypts given plaintext under one constant key and nonce, and gives that key as text. Both
 * functions draw on the same kKey, so what one seals opens with the text the other returns.
 * Nothing random is involved, so equal plaintexts give equal results and an input replays the same
 * way.
 */
#include "seal.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

#include <openssl/evp.h>

#include "client/request/base64.h"
#include "fuzzinput.h"
#include "global/base32.h"

namespace fuzz {

namespace {

constexpr std::array<unsigned char, 16> kKey{0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe,
                                             0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
constexpr std::array<unsigned char, 12> kNonce{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

std::string urlBase64(std::span<const unsigned char> data)
{
    std::string s = client::Base64Encode(data);
    for (char& c : s) {
        // Only these two characters change; any padding the encoder writes stays.
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    }
    return s;
}

}  // namespace

const std::string& contentKeyText()
{
    static const std::string text = global::Base32Encode(kKey);
    return text;
}

std::string sealContent(std::string_view plain)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::vector<unsigned char> sealed(plain.size() + 16);
    std::array<unsigned char, 16> tag{};
    int n = 0;
    int last = 0;
    const bool ok =
        ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_gcm(), nullptr, kKey.data(), kNonce.data()) == 1 &&
        EVP_EncryptUpdate(ctx.get(), sealed.data(), &n, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), sealed.data() + n, &last) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, tag.data()) == 1;
    if (!ok) {
        broken("AES-GCM sealing failed");
    }
    // GCM adds no padding, so the 16 spare bytes go: a 5-byte text gives n = 5 and last = 0. The
    // tag travels separately.
    sealed.resize(static_cast<std::size_t>(n + last));
    return urlBase64(kNonce) + "." + urlBase64(sealed) + "." + urlBase64(tag);
}

}  // namespace fuzz
