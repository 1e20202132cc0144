/*
 * Encrypts a plaintext with OpenSSL's AES-GCM and turns the raw bytes and the key into
 * link-friendly text. The overload that takes a nonce size draws random bytes and hands over to
 * the one that takes the nonce itself, where the encryption is done. Each OpenSSL step is passed
 * through one helper that throws with the step's name.
 */
#include "tests/support/sealed.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "client/request/base64.h"
#include "global/base32.h"

namespace testsupport {

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        throw std::runtime_error(std::string("sealing for a test: ") + what + " failed");
    }
}

}  // namespace

std::vector<unsigned char> randomBytes(std::size_t n)
{
    std::vector<unsigned char> out(n);
    check(RAND_bytes(out.data(), static_cast<int>(n)) == 1, "RAND_bytes");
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

Sealed seal(const std::vector<unsigned char>& key, std::string_view plain, const std::vector<unsigned char>& nonce)
{
    // Lengths other than 16 and 24 fall to AES-256, which reads 32 bytes from the key, so pass
    // exactly 16, 24 or 32.
    const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_gcm()
                               : key.size() == 24 ? EVP_aes_192_gcm()
                                                  : EVP_aes_256_gcm();
    Sealed s{nonce, std::vector<unsigned char>(plain.size() + 16), std::vector<unsigned char>(16)};
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int n = 0, last = 0;
    check(ctx != nullptr, "EVP_CIPHER_CTX_new");
    check(EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, nullptr, nullptr) == 1, "EVP_EncryptInit_ex");
    // The length has to be set before the nonce is given, since GCM otherwise takes 12 bytes;
    // hence one init call for the cipher and another for key and nonce.
    check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(s.nonce.size()), nullptr) == 1,
          "setting the nonce length");
    check(EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), s.nonce.data()) == 1, "EVP_EncryptInit_ex");
    check(EVP_EncryptUpdate(ctx.get(), s.ciphertext.data(), &n, reinterpret_cast<const unsigned char*>(plain.data()),
                            static_cast<int>(plain.size())) == 1,
          "EVP_EncryptUpdate");
    check(EVP_EncryptFinal_ex(ctx.get(), s.ciphertext.data() + n, &last) == 1, "EVP_EncryptFinal_ex");
    // GCM adds no padding: a 5-byte text starts with a 21-byte buffer and ends with 5.
    s.ciphertext.resize(static_cast<std::size_t>(n + last));
    // The tag exists only once the final call has run.
    check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, s.tag.data()) == 1, "taking the tag");
    return s;
}

Sealed seal(const std::vector<unsigned char>& key, std::string_view plain, std::size_t nonceSize)
{
    return seal(key, plain, randomBytes(nonceSize));
}

std::string linkKey(const std::vector<unsigned char>& key)
{
    std::string text = global::Base32Encode(key);
    // A 16-byte key makes 26 characters and six "=" in padded Base32; the 26 stay.
    while (!text.empty() && text.back() == '=') {
        text.pop_back();
    }
    return text;
}

}  // namespace testsupport
