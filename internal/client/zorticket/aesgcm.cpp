#include "client/zorticket/aesgcm.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include <openssl/evp.h>

#include "global/wipe.h"

namespace zorticket {

namespace {

constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;

const EVP_CIPHER* cipherForKey(size_t keySize)
{
    switch (keySize) {
    case 16: return EVP_aes_128_gcm();
    case 24: return EVP_aes_192_gcm();
    case 32: return EVP_aes_256_gcm();
    default: return nullptr;
    }
}

}  // namespace

// The last 16 bytes of the sealed data are the tag, wherever the sender split
// ciphertext and tag into its two pieces.
global::Status openAESGCM(const std::vector<unsigned char>& key, const std::vector<unsigned char>& nonce,
                          const std::vector<unsigned char>& sealed, std::vector<unsigned char>& plain)
{
    const EVP_CIPHER* cipher = cipherForKey(key.size());
    if (cipher == nullptr) {
        return global::Fail("invalid AES key size " + std::to_string(key.size()));
    }
    if (nonce.size() != kNonceSize) {
        return global::Fail("invalid nonce length " + std::to_string(nonce.size()) + ", want 12 bytes");
    }
    if (sealed.size() < kTagSize) {
        return global::Fail("message authentication failed");
    }
    const size_t textSize = sealed.size() - kTagSize;
    std::array<unsigned char, kTagSize> tag;
    std::copy(sealed.begin() + static_cast<std::ptrdiff_t>(textSize), sealed.end(), tag.begin());

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    plain.assign(textSize + kTagSize, 0);
    int n = 0;
    int last = 0;
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), cipher, nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce.data()) == 1 &&
        EVP_DecryptUpdate(ctx.get(), plain.data(), &n, sealed.data(), static_cast<int>(textSize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), plain.data() + n, &last) == 1;
    if (!ok) {
        global::Wipe(plain);
        return global::Fail("message authentication failed");
    }
    plain.resize(static_cast<size_t>(n + last));
    return {};
}

}  // namespace zorticket
