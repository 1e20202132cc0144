/*
 * Encrypts test plaintext with AES-GCM under a fresh random nonce and writes raw bytes as the
 * base64 and base32 text that the tests feed to the client. OpenSSL results are checked with
 * EXPECT, so a failed step marks the running test as failed but does not stop the function.
 */
#include "sealed.h"

#include <memory>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "client/request/base64.h"
#include "global/base32.h"

namespace clienttest {

std::vector<unsigned char> randomBytes(std::size_t n)
{
    std::vector<unsigned char> out(n);
    EXPECT_EQ(RAND_bytes(out.data(), static_cast<int>(n)), 1);
    return out;
}

std::string urlBase64(const std::vector<unsigned char>& data)
{
    std::string s = client::Base64Encode(data);
    for (char& c : s) {
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    }
    return s;
}

// Sets up the context in two steps, because the nonce length must be known before the nonce itself
// is read. A key of neither 16 nor 24 bytes selects AES-256, which reads 32 bytes from it.
Sealed seal(const std::vector<unsigned char>& key, std::string_view plain, std::size_t nonceSize)
{
    const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_gcm()
                               : key.size() == 24 ? EVP_aes_192_gcm()
                                                  : EVP_aes_256_gcm();
    Sealed s{randomBytes(nonceSize), std::vector<unsigned char>(plain.size() + 16), std::vector<unsigned char>(16)};
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int n = 0, last = 0;
    EXPECT_EQ(EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceSize), nullptr), 1);
    EXPECT_EQ(EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), s.nonce.data()), 1);
    EXPECT_EQ(EVP_EncryptUpdate(ctx.get(), s.ciphertext.data(), &n,
                                reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())),
              1);
    EXPECT_EQ(EVP_EncryptFinal_ex(ctx.get(), s.ciphertext.data() + n, &last), 1);
    s.ciphertext.resize(static_cast<std::size_t>(n + last));
    // GCM has the tag ready only after the final step.
    EXPECT_EQ(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, s.tag.data()), 1);
    return s;
}

// Padding is dropped: 16 bytes encode to 26 characters and six '=', and the 26 are returned.
std::string linkKey(const std::vector<unsigned char>& key)
{
    std::string text = global::Base32Encode(key);
    while (!text.empty() && text.back() == '=') {
        text.pop_back();
    }
    return text;
}

}  // namespace clienttest
