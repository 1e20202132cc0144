// Linux has no per-user data protection service that every desktop offers,
// so the ticket file is bound to the user through a device key of 32 random
// bytes, kept in the desktop's keyring where a Secret Service answers and
// otherwise in a file that only the user can read (keystore_linux.h).
//
// Block layout (all lengths in bytes), version 2:
//   magic "VTKP" (4) | version (1) | key storage kind (1) | key id (8)
//   | scrypt log2 N (1) | scrypt r (1) | scrypt p (1) | scrypt salt (16)
//   | nonce (12) | AES-256-GCM ciphertext (n) | GCM tag (16) | block MAC (32)
// Version 1, still read, has no scrypt fields: its header ends after the key
// id. The header (the first 33 bytes, 14 in version 1) is GCM's associated
// data. The GCM key comes from the device key and the caller's entropy, so a
// wrong PIN fails GCM authentication. Version 2 first stretches the entropy
// with scrypt under the block's own salt: whoever holds a copy of the home
// folder, device key included, pays that for every PIN guessed. The block
// MAC is keyed by the device key alone and checked before any stretching:
// when it fits but GCM does not, the block is intact and only the entropy
// can be wrong; when it does not fit, the block is damaged.

#include "store/ticket.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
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
constexpr unsigned char kVersion1 = 1;  // no stretching; read only
constexpr unsigned char kVersion2 = 2;  // scrypt stretching; written
constexpr std::size_t kNonceLen = 12;
constexpr std::size_t kTagLen = 16;
constexpr std::size_t kMacLen = 32;
constexpr std::size_t kSaltLen = 16;
constexpr std::size_t kKeyIdAt = kMagic.size() + 2;
constexpr std::size_t kCostAt = kKeyIdAt + kKeyIdLen;
constexpr std::size_t kSaltAt = kCostAt + 3;
constexpr std::size_t kHeaderLen1 = kCostAt;
constexpr std::size_t kHeaderLen2 = kSaltAt + kSaltLen;
constexpr std::size_t kTrailerLen = kNonceLen + kTagLen + kMacLen;

// Beyond these a header is taken for damaged rather than make the PIN check
// take minutes or gigabytes: 128 * r * N bytes is what scrypt needs.
constexpr unsigned kMaxLogN = 22;
constexpr unsigned kMaxR = 32;
constexpr unsigned kMaxP = 16;
constexpr std::uint64_t kMaxScryptMemory = std::uint64_t{1} << 30;

constexpr std::uint32_t packCost(const PinStretch& cost)
{
    return (std::uint32_t{cost.logN} << 16) | (std::uint32_t{cost.r} << 8) | cost.p;
}

// The cost of new blocks. Only tests lower it; the cost of every block is in
// its header, so any setting opens any block.
std::atomic<std::uint32_t> newBlockCost{packCost(PinStretch{})};

// HKDF labels; each derived key serves one purpose only.
constexpr std::string_view kLabelKeyId = "vestrel-2fa-desktop device key id v1";
constexpr std::string_view kLabelMac = "vestrel-2fa-desktop block mac v1";
constexpr std::string_view kLabelData = "vestrel-2fa-desktop ticket data v1";
constexpr std::string_view kLabelData2 = "vestrel-2fa-desktop ticket data v2";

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

bool costFits(const PinStretch& cost)
{
    return cost.logN >= 1 && cost.logN <= kMaxLogN && cost.r >= 1 && cost.r <= kMaxR && cost.p >= 1 &&
           cost.p <= kMaxP && 128u * cost.r * (std::uint64_t{1} << cost.logN) <= kMaxScryptMemory;
}

// scrypt of the entropy under `salt`, through OpenSSL's KDF.
Status scrypt(std::span<const unsigned char> entropy, std::span<const unsigned char> salt, const PinStretch& cost,
              std::span<unsigned char> out)
{
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(Crypto().kdf_fetch(nullptr, "SCRYPT", nullptr),
                                                          Crypto().kdf_free);
    if (!kdf) {
        return Fail(cryptoError("scrypt"));
    }
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> ctx(Crypto().kdf_ctx_new(kdf.get()),
                                                                  Crypto().kdf_ctx_free);
    if (!ctx) {
        return Fail(cryptoError("scrypt"));
    }
    std::uint64_t n = std::uint64_t{1} << cost.logN;
    std::uint32_t r = cost.r;
    std::uint32_t p = cost.p;
    // OpenSSL's own ceiling is 32 MiB, which a raised cost would pass.
    std::uint64_t maxMemory = kMaxScryptMemory + (std::uint64_t{1} << 20);
    OSSL_PARAM params[] = {
        Crypto().param_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, const_cast<unsigned char*>(entropy.data()),
                                              entropy.size()),
        Crypto().param_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<unsigned char*>(salt.data()),
                                              salt.size()),
        Crypto().param_construct_uint64(OSSL_KDF_PARAM_SCRYPT_N, &n),
        Crypto().param_construct_uint32(OSSL_KDF_PARAM_SCRYPT_R, &r),
        Crypto().param_construct_uint32(OSSL_KDF_PARAM_SCRYPT_P, &p),
        Crypto().param_construct_uint64(OSSL_KDF_PARAM_SCRYPT_MAXMEM, &maxMemory),
        Crypto().param_construct_end(),
    };
    if (Crypto().kdf_derive(ctx.get(), out.data(), out.size(), params) != 1) {
        return Fail(cryptoError("scrypt"));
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

// The key id and the MAC key: all a block's integrity check needs.
Status deriveOuterKeys(const DeviceKey& device, BlockKeys& keys)
{
    if (auto s = deviceKeyId(device, keys.keyId); !s) {
        return s;
    }
    return hkdf(device.bytes, {}, kLabelMac, keys.mac.bytes);
}

// The data key of a version 1 block: the entropy as it is.
Status deriveDataKey1(const DeviceKey& device, std::span<const unsigned char> entropy, BlockKeys& keys)
{
    return hkdf(device.bytes, entropy, kLabelData, keys.data.bytes);
}

// The data key of a version 2 block: the entropy stretched first.
Status deriveDataKey2(const DeviceKey& device, std::span<const unsigned char> entropy,
                      std::span<const unsigned char> salt, const PinStretch& cost, BlockKeys& keys)
{
    Secret<32> stretched;
    if (auto s = scrypt(entropy, salt, cost, stretched.bytes); !s) {
        return s;
    }
    return hkdf(device.bytes, stretched.bytes, kLabelData2, keys.data.bytes);
}

// Appends ciphertext and tag of `plain` to `block`, whose first kHeaderLen2
// bytes are the header and whose next kNonceLen bytes are the nonce.
Status sealInto(const BlockKeys& keys, std::span<const unsigned char> plain, Bytes& block)
{
    constexpr std::size_t kHeaderLen = kHeaderLen2;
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
Result<Bytes> openSealed(const BlockKeys& keys, std::span<const unsigned char> block, std::size_t headerLen)
{
    const auto header = block.first(headerLen);
    const auto nonce = block.subspan(headerLen, kNonceLen);
    const auto sealed = block.subspan(headerLen + kNonceLen);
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

// The keyring's own errors match ErrDeviceKeyUnavailable already and keep
// their identity; the others get it here.
std::unexpected<global::Error> keyUnavailable(const global::Error& cause)
{
    if (cause.Is(ErrDeviceKeyUnavailable)) {
        return std::unexpected(cause);
    }
    return std::unexpected(global::Error::Wrap(cause.Text(), ErrDeviceKeyUnavailable));
}

PinStretch currentCost()
{
    const std::uint32_t packed = newBlockCost.load();
    return PinStretch{static_cast<unsigned char>(packed >> 16), static_cast<unsigned char>(packed >> 8),
                      static_cast<unsigned char>(packed)};
}

// A block of `plain` under `device`, kept in the place `kind` names.
Result<Bytes> protectWith(const DeviceKey& device, KeyKind kind, std::span<const unsigned char> plain,
                          std::span<const unsigned char> entropy)
{
    const PinStretch cost = currentCost();
    BlockKeys keys;
    if (auto s = deriveOuterKeys(device, keys); !s) {
        return std::unexpected(s.error());
    }

    Bytes block;
    block.reserve(kHeaderLen2 + kTrailerLen + plain.size());
    block.insert(block.end(), kMagic.begin(), kMagic.end());
    block.push_back(kVersion2);
    block.push_back(static_cast<unsigned char>(kind));
    block.insert(block.end(), keys.keyId.begin(), keys.keyId.end());
    block.push_back(cost.logN);
    block.push_back(cost.r);
    block.push_back(cost.p);
    block.resize(kHeaderLen2 + kNonceLen);
    // A salt of its own for every block, so no table of PIN keys serves two.
    if (Crypto().rand_bytes(block.data() + kSaltAt, static_cast<int>(kSaltLen)) != 1 ||
        Crypto().rand_bytes(block.data() + kHeaderLen2, static_cast<int>(kNonceLen)) != 1) {
        return Fail(cryptoError("random bytes"));
    }
    const auto salt = std::span<const unsigned char>(block).subspan(kSaltAt, kSaltLen);
    if (auto s = deriveDataKey2(device, entropy, salt, cost, keys); !s) {
        return std::unexpected(s.error());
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

}  // namespace

Status deviceKeyId(const DeviceKey& key, KeyId& id) { return hkdf(key.bytes, {}, kLabelKeyId, id); }

Result<Bytes> protectData(std::span<const unsigned char> plain, std::span<const unsigned char> entropy)
{
    DeviceKey device;
    auto kind = deviceKeyForSave(device);
    if (!kind) {
        return keyUnavailable(kind.error());
    }
    return protectWith(device, *kind, plain, entropy);
}

Result<Bytes> unprotectData(std::span<const unsigned char> block, std::span<const unsigned char> entropy)
{
    if (block.size() < kHeaderLen1 + kTrailerLen || !std::equal(kMagic.begin(), kMagic.end(), block.begin())) {
        return Fail("the protected data is damaged");
    }
    const unsigned char version = block[kMagic.size()];
    const std::size_t headerLen = version == kVersion2 ? kHeaderLen2 : kHeaderLen1;
    if ((version != kVersion1 && version != kVersion2) || block.size() < headerLen + kTrailerLen) {
        return Fail("the protected data is damaged");
    }
    PinStretch cost;
    if (version == kVersion2) {
        cost = PinStretch{block[kCostAt], block[kCostAt + 1], block[kCostAt + 2]};
        if (!costFits(cost)) {
            return Fail("the protected data is damaged");
        }
    }
    const unsigned char kind = block[kMagic.size() + 1];
    if (kind != static_cast<unsigned char>(KeyKind::File) && kind != static_cast<unsigned char>(KeyKind::Keyring)) {
        return Fail("the protected data uses a key storage this program cannot open");
    }
    KeyId keyId{};
    std::copy_n(block.begin() + kKeyIdAt, kKeyIdLen, keyId.begin());
    DeviceKey device;
    if (auto s = deviceKeyForBlock(static_cast<KeyKind>(kind), keyId, device); !s) {
        return keyUnavailable(s.error());
    }
    BlockKeys keys;
    if (auto s = deriveOuterKeys(device, keys); !s) {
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
    // Only an intact block costs the stretching.
    auto derived = version == kVersion2
                       ? deriveDataKey2(device, entropy, block.subspan(kSaltAt, kSaltLen), cost, keys)
                       : deriveDataKey1(device, entropy, keys);
    if (!derived) {
        return std::unexpected(derived.error());
    }
    return openSealed(keys, body, headerLen);
}

void SetPinStretch(const PinStretch& cost)
{
    newBlockCost = packCost(cost);
}

struct DeviceKeyReplacement::State {
    KeyKind kind = KeyKind::File;
    DeviceKey fresh;
    KeyId oldId{};
};

DeviceKeyReplacement::DeviceKeyReplacement(std::unique_ptr<State> state) : state_(std::move(state)) {}
DeviceKeyReplacement::~DeviceKeyReplacement() = default;
DeviceKeyReplacement::DeviceKeyReplacement(DeviceKeyReplacement&&) noexcept = default;

Result<DeviceKeyReplacement> DeviceKeyReplacement::Begin()
{
    if (auto loaded = global::LoadCrypto(); !loaded) {
        return std::unexpected(loaded.error());
    }
    auto state = std::make_unique<State>();
    auto kind = keepNewDeviceKey(state->fresh, state->oldId);
    if (!kind) {
        return keyUnavailable(kind.error());
    }
    state->kind = *kind;
    return DeviceKeyReplacement(std::move(state));
}

Result<Bytes> DeviceKeyReplacement::Protect(std::span<const unsigned char> plain,
                                            std::span<const unsigned char> entropy) const
{
    return protectWith(state_->fresh, state_->kind, plain, entropy);
}

Status DeviceKeyReplacement::Finish()
{
    if (auto s = dropOldDeviceKey(state_->kind, state_->oldId); !s) {
        return keyUnavailable(s.error());
    }
    return {};
}

Status forgetDeviceKey() { return forgetDeviceKeys(); }

}  // namespace store
