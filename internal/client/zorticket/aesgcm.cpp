/*
 * Decrypts and authenticates AES-GCM data through the function table that Crypto() hands out.
 * openAESGCM loads that table before anything else, since cipherForKey and the context calls read
 * it, then checks the sizes, splits off the tag and runs the cipher. The output counts as
 * plaintext only once the final call has accepted the tag.
 */
#include "client/zorticket/aesgcm.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "global/cryptoapi.h"
#include "global/wipe.h"

namespace zorticket {

namespace {

using global::Crypto;

constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;

const EVP_CIPHER* cipherForKey(size_t keySize)
{
    switch (keySize) {
    case 16: return Crypto().aes_128_gcm();
    case 24: return Crypto().aes_192_gcm();
    case 32: return Crypto().aes_256_gcm();
    default: return nullptr;
    }
}

}  // namespace

// The last 16 bytes of the sealed data are the tag, wherever the sender split
// ciphertext and tag into its two pieces.
global::Status openAESGCM(const std::vector<unsigned char>& key, const std::vector<unsigned char>& nonce,
                          const std::vector<unsigned char>& sealed, std::vector<unsigned char>& plain)
{
    if (auto loaded = global::LoadCrypto(); !loaded) {
        return loaded;
    }
    const EVP_CIPHER* cipher = cipherForKey(key.size());
    if (cipher == nullptr) {
        return global::Fail("invalid AES key size " + std::to_string(key.size()));
    }
    if (nonce.size() != kNonceSize) {
        return global::Fail("invalid nonce length " + std::to_string(nonce.size()) + ", want 12 bytes");
    }
    // Keeps the subtraction below from wrapping around. Exactly 16 bytes pass, as an empty
    // ciphertext with its tag.
    if (sealed.size() < kTagSize) {
        return global::Fail("message authentication failed");
    }
    const size_t textSize = sealed.size() - kTagSize;
    std::array<unsigned char, kTagSize> tag;
    std::copy(sealed.begin() + static_cast<std::ptrdiff_t>(textSize), sealed.end(), tag.begin());

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(Crypto().cipher_ctx_new(),
                                                                        Crypto().cipher_ctx_free);
    // The spare 16 bytes keep the buffer non-empty for an empty ciphertext. For 48 sealed bytes
    // textSize is 32, and the resize at the end cuts the buffer from 48 to 32.
    plain.assign(textSize + kTagSize, 0);
    int n = 0;
    int last = 0;
    // The order matters: cipher, nonce length, then key and nonce, and the tag before the final
    // call that checks it. The chain stops at the first failure, a null context included.
    const bool ok =
        ctx && Crypto().decrypt_init_ex(ctx.get(), cipher, nullptr, nullptr, nullptr) == 1 &&
        Crypto().cipher_ctx_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
        Crypto().decrypt_init_ex(ctx.get(), nullptr, nullptr, key.data(), nonce.data()) == 1 &&
        Crypto().decrypt_update(ctx.get(), plain.data(), &n, sealed.data(), static_cast<int>(textSize)) == 1 &&
        Crypto().cipher_ctx_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) == 1 &&
        Crypto().decrypt_final_ex(ctx.get(), plain.data() + n, &last) == 1;
    if (!ok) {
        // decrypt_update has already written output by the time the tag is found wrong.
        global::Wipe(plain);
        return global::Fail("message authentication failed");
    }
    plain.resize(static_cast<size_t>(n + last));
    return {};
}

}  // namespace zorticket
