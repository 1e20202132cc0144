// Linux has no per-user data protection service that every desktop offers,
// so the ticket file is bound to the user through a device key of 32 random
// bytes, kept in the desktop's keyring where a Secret Service answers and
// otherwise in a file that only the user can read (keystore_linux.h).
//
// Block layout (all lengths in bytes):
//   magic "VTKP" (4) | version (1) | key storage kind (1) | key id (8)
//   | nonce (12) | AES-256-GCM ciphertext (n) | GCM tag (16) | block MAC (32)
// The first 14 bytes are the header; GCM authenticates it as associated data.
// The GCM key comes from the device key and the caller's entropy, so a wrong
// PIN fails GCM authentication. The block MAC is keyed by the device key
// alone: when it fits but GCM does not, the block is intact and only the
// entropy can be wrong; when it does not fit, the block is damaged.

#include "store/ticket.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include <openssl/core_names.h>

#include "global/cryptoapi.h"
#include "store/devicekey_linux.h"
#include "store/keystore_linux.h"
#include "global/wipe.h"

namespace store {

const global::Error ErrProtectInvalidData = global::Error::New("The data is invalid.");

namespace {

using global::Crypto;
using global::Fail;
using global::Result;
using global::Status;
using Bytes = std::vector<unsigned char>;

constexpr std::array<unsigned char, 4> kMagic{'V', 'T', 'K', 'P'};
constexpr unsigned char kVersion = 1;
constexpr std::size_t kNonceLen = 12;
constexpr std::size_t kTagLen = 16;
constexpr std::size_t kMacLen = 32;
constexpr std::size_t kHeaderLen = kMagic.size() + 1 + 1 + kKeyIdLen;
constexpr std::size_t kMinBlockLen = kHeaderLen + kNonceLen + kTagLen + kMacLen;

// HKDF labels; each derived key serves one purpose only.
constexpr std::string_view kLabelKeyId = "vestrel-2fa-desktop device key id v1";
constexpr std::string_view kLabelMac = "vestrel-2fa-desktop block mac v1";
constexpr std::string_view kLabelData = "vestrel-2fa-desktop ticket data v1";

// The reason OpenSSL gives for its last failure, for error texts.
std::string cryptoError(std::string_view what)
{
    std::string text(what);
    if (unsigned long code = Crypto().err_get_error(); code != 0) {
        char buf[256];
        Crypto().err_error_string_n(code, buf, sizeof buf);
        text += ": ";
        text += buf;
    }
    Crypto().err_clear_error();
    return text;
}

// --- primitives ----------------------------------------------------------

// HKDF-SHA256 of the device key, with `salt` and the purpose label.
Status hkdf(std::span<const unsigned char> key, std::span<const unsigned char> salt, std::string_view label,
            std::span<unsigned char> out)
{
    // Every block operation starts here, with the device key's id.
    if (auto loaded = global::LoadCrypto(); !loaded) {
        return loaded;
    }
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(Crypto().kdf_fetch(nullptr, "HKDF", nullptr),
                                                          Crypto().kdf_free);
    if (!kdf) {
        return Fail(cryptoError("hkdf"));
    }
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> ctx(Crypto().kdf_ctx_new(kdf.get()),
                                                                  Crypto().kdf_ctx_free);
    if (!ctx) {
        return Fail(cryptoError("hkdf"));
    }
    char digest[] = "SHA256";
    OSSL_PARAM params[5];
    std::size_t n = 0;
    params[n++] = Crypto().param_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0);
    params[n++] = Crypto().param_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<unsigned char*>(key.data()),
                                                        key.size());
    if (!salt.empty()) {
        params[n++] = Crypto().param_construct_octet_string(OSSL_KDF_PARAM_SALT,
                                                            const_cast<unsigned char*>(salt.data()), salt.size());
    }
    params[n++] = Crypto().param_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(label.data()),
                                                        label.size());
    params[n] = Crypto().param_construct_end();
    if (Crypto().kdf_derive(ctx.get(), out.data(), out.size(), params) != 1) {
        return Fail(cryptoError("hkdf"));
    }
    return {};
}

Status blockMac(std::span<const unsigned char> macKey, std::span<const unsigned char> data,
                std::span<unsigned char, kMacLen> out)
{
    std::size_t outLen = 0;
    if (Crypto().q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, macKey.data(), macKey.size(), data.data(),
                       data.size(), out.data(), out.size(), &outLen) == nullptr ||
        outLen != kMacLen) {
        return Fail(cryptoError("hmac"));
    }
    return {};
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The three keys a block needs, all derived from the device key.
struct BlockKeys {
    KeyId keyId{};
    Secret<32> mac;
    Secret<32> data;
};

Status deriveKeys(const DeviceKey& device, std::span<const unsigned char> entropy, BlockKeys& keys)
{
    if (auto s = deviceKeyId(device, keys.keyId); !s) {
        return s;
    }
    if (auto s = hkdf(device.bytes, {}, kLabelMac, keys.mac.bytes); !s) {
        return s;
    }
    return hkdf(device.bytes, entropy, kLabelData, keys.data.bytes);
}

// Appends ciphertext and tag of `plain` to `block`, whose first kHeaderLen
// bytes are the header and whose next kNonceLen bytes are the nonce.
Status sealInto(const BlockKeys& keys, std::span<const unsigned char> plain, Bytes& block)
{
    CipherCtx ctx(Crypto().cipher_ctx_new(), Crypto().cipher_ctx_free);
    const unsigned char* nonce = block.data() + kHeaderLen;
    int len = 0;
    const std::size_t at = block.size();
    block.resize(at + plain.size() + kTagLen);
    unsigned char* out = block.data() + at;
    if (!ctx ||
        Crypto().encrypt_init_ex(ctx.get(), Crypto().aes_256_gcm(), nullptr, keys.data.bytes.data(), nonce) != 1 ||
        Crypto().encrypt_update(ctx.get(), nullptr, &len, block.data(), static_cast<int>(kHeaderLen)) != 1 ||
        Crypto().encrypt_update(ctx.get(), out, &len, plain.data(), static_cast<int>(plain.size())) != 1 ||
        Crypto().encrypt_final_ex(ctx.get(), out + len, &len) != 1 ||
        Crypto().cipher_ctx_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagLen), out + plain.size()) != 1) {
        return Fail(cryptoError("aes-gcm"));
    }
    return {};
}

// The plain bytes of an intact block without its MAC, or
// ErrProtectInvalidData when the data key (the entropy) does not fit.
Result<Bytes> openSealed(const BlockKeys& keys, std::span<const unsigned char> block)
{
    const auto header = block.first(kHeaderLen);
    const auto nonce = block.subspan(kHeaderLen, kNonceLen);
    const auto sealed = block.subspan(kHeaderLen + kNonceLen);
    const auto cipher = sealed.first(sealed.size() - kTagLen);
    const auto tag = sealed.last(kTagLen);

    CipherCtx ctx(Crypto().cipher_ctx_new(), Crypto().cipher_ctx_free);
    Bytes plain(cipher.size());
    int len = 0;
    if (!ctx ||
        Crypto().decrypt_init_ex(ctx.get(), Crypto().aes_256_gcm(), nullptr, keys.data.bytes.data(), nonce.data()) != 1 ||
        Crypto().decrypt_update(ctx.get(), nullptr, &len, header.data(), static_cast<int>(header.size())) != 1 ||
        Crypto().decrypt_update(ctx.get(), plain.data(), &len, cipher.data(), static_cast<int>(cipher.size())) != 1 ||
        Crypto().cipher_ctx_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagLen),
                                 const_cast<unsigned char*>(tag.data())) != 1) {
        global::Wipe(plain);
        return Fail(cryptoError("aes-gcm"));
    }
    if (Crypto().decrypt_final_ex(ctx.get(), plain.data() + len, &len) != 1) {
        global::Wipe(plain);
        Crypto().err_clear_error();
        return Fail(ErrProtectInvalidData);
    }
    return plain;
}

}  // namespace

Status deviceKeyId(const DeviceKey& key, KeyId& id) { return hkdf(key.bytes, {}, kLabelKeyId, id); }

Result<Bytes> protectData(std::span<const unsigned char> plain, std::span<const unsigned char> entropy)
{
    DeviceKey device;
    auto kind = deviceKeyForSave(device);
    if (!kind) {
        return std::unexpected(kind.error());
    }
    BlockKeys keys;
    if (auto s = deriveKeys(device, entropy, keys); !s) {
        return std::unexpected(s.error());
    }

    Bytes block;
    block.reserve(kMinBlockLen + plain.size());
    block.insert(block.end(), kMagic.begin(), kMagic.end());
    block.push_back(kVersion);
    block.push_back(static_cast<unsigned char>(*kind));
    block.insert(block.end(), keys.keyId.begin(), keys.keyId.end());
    block.resize(kHeaderLen + kNonceLen);
    if (Crypto().rand_bytes(block.data() + kHeaderLen, static_cast<int>(kNonceLen)) != 1) {
        return Fail(cryptoError("random bytes"));
    }
    if (auto s = sealInto(keys, plain, block); !s) {
        return std::unexpected(s.error());
    }
    std::array<unsigned char, kMacLen> mac{};
    if (auto s = blockMac(keys.mac.bytes, block, mac); !s) {
        return std::unexpected(s.error());
    }
    block.insert(block.end(), mac.begin(), mac.end());
    return block;
}

Result<Bytes> unprotectData(std::span<const unsigned char> block, std::span<const unsigned char> entropy)
{
    if (block.size() < kMinBlockLen || !std::equal(kMagic.begin(), kMagic.end(), block.begin()) ||
        block[kMagic.size()] != kVersion) {
        return Fail("the protected data is damaged");
    }
    const unsigned char kind = block[kMagic.size() + 1];
    if (kind != static_cast<unsigned char>(KeyKind::File) && kind != static_cast<unsigned char>(KeyKind::Keyring)) {
        return Fail("the protected data uses a key storage this program cannot open");
    }
    KeyId keyId{};
    std::copy_n(block.begin() + kMagic.size() + 2, kKeyIdLen, keyId.begin());
    DeviceKey device;
    if (auto s = deviceKeyForBlock(static_cast<KeyKind>(kind), keyId, device); !s) {
        return std::unexpected(s.error());
    }
    BlockKeys keys;
    if (auto s = deriveKeys(device, entropy, keys); !s) {
        return std::unexpected(s.error());
    }
    if (keyId != keys.keyId) {
        return Fail("the data was protected by another user or device");
    }
    const auto body = block.first(block.size() - kMacLen);
    std::array<unsigned char, kMacLen> mac{};
    if (auto s = blockMac(keys.mac.bytes, body, mac); !s) {
        return std::unexpected(s.error());
    }
    if (Crypto().crypto_memcmp(mac.data(), block.last(kMacLen).data(), kMacLen) != 0) {
        return Fail("the protected data is damaged");
    }
    return openSealed(keys, body);
}

}  // namespace store
