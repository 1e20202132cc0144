#include "global/hasher.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

#include <openssl/core_names.h>
#include <openssl/params.h>

#include "global/base32.h"
#include "global/cryptoapi.h"
#include "global/textcase.h"
#include "global/wipe.h"

namespace global {
namespace {

// Fetching the MAC is a table lookup under a lock; a code is asked for every
// visible card every second, so it is done once.
EVP_MAC* hmacMethod()
{
    static EVP_MAC* const mac = Crypto().mac_fetch(nullptr, "HMAC", nullptr);
    return mac;
}

struct MacCtxFree {
    void operator()(EVP_MAC_CTX* ctx) const { Crypto().mac_ctx_free(ctx); }
};

// HMAC of `message`; empty when the library fails.
std::vector<unsigned char> hmac(const EVP_MD* md, const std::vector<unsigned char>& key,
                                std::span<const unsigned char> message)
{
    EVP_MAC* mac = md != nullptr ? hmacMethod() : nullptr;
    if (mac == nullptr) {
        return {};
    }
    std::unique_ptr<EVP_MAC_CTX, MacCtxFree> ctx(Crypto().mac_ctx_new(mac));
    if (!ctx) {
        return {};
    }
    std::string digest = Crypto().md_get0_name(md);
    const OSSL_PARAM params[] = {
        Crypto().param_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest.data(), 0),
        Crypto().param_construct_end(),
    };
    // An empty secret is a valid HMAC key; the library wants a non-null
    // pointer to tell it from "keep the previous key".
    static const unsigned char kNoKey = 0;
    const unsigned char* keyData = key.empty() ? &kNoKey : key.data();
    std::vector<unsigned char> out(EVP_MAX_MD_SIZE);
    std::size_t outLen = 0;
    if (Crypto().mac_init(ctx.get(), keyData, key.size(), params) != 1 ||
        Crypto().mac_update(ctx.get(), message.data(), message.size()) != 1 ||
        Crypto().mac_final(ctx.get(), out.data(), &outLen, out.size()) != 1) {
        return {};
    }
    out.resize(outLen);
    return out;
}

}  // namespace

const EVP_MD* Hasher(std::string_view algorithm)
{
    if (!LoadCrypto()) {
        return nullptr;
    }
    const std::string name = ToUpper(algorithm);
    if (name == "SHA256") {
        return Crypto().sha256();
    }
    if (name == "SHA512") {
        return Crypto().sha512();
    }
    return Crypto().sha1();
}

std::string OneTimeCode(std::string_view secret, std::string_view algorithm, std::int64_t digits,
                        std::uint64_t counter)
{
    if (digits < 0 || digits > kMaxDigits) {
        return {};
    }
    // Room for the padding up front: growing the copy would free a block
    // that still holds the secret.
    std::string padded;
    padded.reserve(secret.size() + 7);
    padded.assign(secret);
    padded.append((8 - padded.size() % 8) % 8, '=');
    auto key = Base32Decode(padded);
    Wipe(padded);
    if (!key) {
        return {};
    }

    std::array<unsigned char, 8> message{};
    for (std::size_t i = 0; i < message.size(); ++i) {
        message[i] = static_cast<unsigned char>(counter >> (56 - 8 * i));
    }
    std::vector<unsigned char> sum = hmac(Hasher(algorithm), *key, message);
    Wipe(*key);
    if (sum.size() < 20) {
        return {};
    }

    const std::size_t offset = sum.back() & 0x0F;
    const std::uint32_t number = (std::uint32_t(sum[offset] & 0x7F) << 24) | (std::uint32_t(sum[offset + 1]) << 16) |
                                 (std::uint32_t(sum[offset + 2]) << 8) | std::uint32_t(sum[offset + 3]);
    Wipe(sum);

    // 10^10 already exceeds every 31-bit number, so larger counts keep it whole.
    std::uint64_t modulus = 1;
    for (std::int64_t i = 0; i < digits && i < 10; ++i) {
        modulus *= 10;
    }
    std::string code = std::to_string(number % modulus);
    if (std::int64_t(code.size()) < digits) {
        code.insert(0, static_cast<std::size_t>(digits) - code.size(), '0');
    }
    return code;
}

}  // namespace global
