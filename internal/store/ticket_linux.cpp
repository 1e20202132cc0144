// Linux has no per-user data protection service that every desktop offers,
// so the ticket file is bound to the user through a device key of 32 random
// bytes kept in a file that only the user can read.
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
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include "global/wipe.h"

namespace store {

const global::Error ErrProtectInvalidData = global::Error::New("The data is invalid.");

namespace {

namespace fs = std::filesystem;
using global::Fail;
using global::Result;
using global::Status;
using Bytes = std::vector<unsigned char>;

constexpr std::array<unsigned char, 4> kMagic{'V', 'T', 'K', 'P'};
constexpr unsigned char kVersion = 1;
// Where the device key is kept. 2 is reserved for a key held in the Secret
// Service, so that such blocks stay distinguishable from key-file blocks.
constexpr unsigned char kKindKeyFile = 1;

constexpr std::size_t kKeyLen = 32;
constexpr std::size_t kKeyIdLen = 8;
constexpr std::size_t kNonceLen = 12;
constexpr std::size_t kTagLen = 16;
constexpr std::size_t kMacLen = 32;
constexpr std::size_t kHeaderLen = kMagic.size() + 1 + 1 + kKeyIdLen;
constexpr std::size_t kMinBlockLen = kHeaderLen + kNonceLen + kTagLen + kMacLen;

constexpr std::string_view kFolderName = "vestrel-2fa-desktop";
constexpr std::string_view kKeyFileName = "device.key";

// HKDF labels; each derived key serves one purpose only.
constexpr std::string_view kLabelKeyId = "vestrel-2fa-desktop device key id v1";
constexpr std::string_view kLabelMac = "vestrel-2fa-desktop block mac v1";
constexpr std::string_view kLabelData = "vestrel-2fa-desktop ticket data v1";

// A fixed-size secret that is wiped when it goes out of scope.
template <std::size_t N>
struct Secret {
    std::array<unsigned char, N> bytes{};
    Secret() = default;
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    ~Secret() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};
using DeviceKey = Secret<kKeyLen>;

std::string sysMessage(int err) { return std::generic_category().message(err); }

// The reason OpenSSL gives for its last failure, for error texts.
std::string cryptoError(std::string_view what)
{
    std::string text(what);
    if (unsigned long code = ERR_get_error(); code != 0) {
        char buf[256];
        ERR_error_string_n(code, buf, sizeof buf);
        text += ": ";
        text += buf;
    }
    ERR_clear_error();
    return text;
}

// --- the device key file -------------------------------------------------

Result<fs::path> keyFolder()
{
    // Only absolute values count, as the XDG base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return fs::path(xdg) / kFolderName;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        return Fail("neither $XDG_DATA_HOME nor $HOME are defined");
    }
    return fs::path(home) / ".local" / "share" / kFolderName;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

private:
    int fd_;
};

Status readFull(int fd, unsigned char* data, std::size_t len)
{
    while (len > 0) {
        ssize_t n = ::read(fd, data, len);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return Fail(sysMessage(errno));
        }
        if (n == 0) {
            return Fail("unexpected end of file");
        }
        data += n;
        len -= static_cast<std::size_t>(n);
    }
    return {};
}

Status writeFull(int fd, const unsigned char* data, std::size_t len)
{
    while (len > 0) {
        ssize_t n = ::write(fd, data, len);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return Fail(sysMessage(errno));
        }
        data += n;
        len -= static_cast<std::size_t>(n);
    }
    return {};
}

std::unexpected<global::Error> keyError(const fs::path& path, const std::string& reason)
{
    return Fail("device key " + path.string() + ": " + reason);
}

// Reads the device key; false when there is none yet.
Result<bool> readKey(const fs::path& path, DeviceKey& key)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            return false;
        }
        return keyError(path, sysMessage(errno));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return keyError(path, sysMessage(errno));
    }
    if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(kKeyLen)) {
        return keyError(path, "not a " + std::to_string(kKeyLen) + "-byte key file");
    }
    if (auto read = readFull(fd.get(), key.bytes.data(), key.bytes.size()); !read) {
        return keyError(path, read.error().Text());
    }
    return true;
}

Status syncFolder(const fs::path& folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
        return Fail("sync " + folder.string() + ": " + sysMessage(errno));
    }
    return {};
}

Status makeKeyFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder.parent_path(), ec);
    if (ec) {
        return Fail("mkdir " + folder.parent_path().string() + ": " + ec.message());
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return Fail("mkdir " + folder.string() + ": " + sysMessage(errno));
    }
    return {};
}

// Writes a new key to a private temporary file and links it into place. The
// link is exclusive, so of two first saves racing here one key wins and the
// other save reads it; nobody ever sees a partly written key file.
Result<bool> createKey(const fs::path& folder, const fs::path& path, DeviceKey& key)
{
    std::string tmpName = (folder / (std::string(kKeyFileName) + ".XXXXXX")).string();
    FileDescriptor fd(::mkstemp(tmpName.data()));  // O_EXCL, mode 0600
    if (fd.get() < 0) {
        return keyError(path, sysMessage(errno));
    }
    struct Unlink {
        const std::string& name;
        ~Unlink() { ::unlink(name.c_str()); }
    } removeTmp{tmpName};

    if (RAND_bytes(key.bytes.data(), static_cast<int>(key.bytes.size())) != 1) {
        return Fail(cryptoError("device key: random bytes"));
    }
    if (auto w = writeFull(fd.get(), key.bytes.data(), key.bytes.size()); !w) {
        return keyError(path, w.error().Text());
    }
    if (::fsync(fd.get()) != 0) {
        return keyError(path, sysMessage(errno));
    }
    if (::link(tmpName.c_str(), path.c_str()) != 0) {
        if (errno == EEXIST) {
            return false;
        }
        return keyError(path, sysMessage(errno));
    }
    // A key lost in a crash would make the ticket file unreadable.
    if (auto s = syncFolder(folder); !s) {
        return std::unexpected(s.error());
    }
    return true;
}

Status loadOrCreateKey(DeviceKey& key)
{
    auto folder = keyFolder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    const fs::path path = *folder / kKeyFileName;
    auto found = readKey(path, key);
    if (!found || *found) {
        return found ? Status{} : std::unexpected(found.error());
    }
    if (auto made = makeKeyFolder(*folder); !made) {
        return made;
    }
    auto created = createKey(*folder, path, key);
    if (!created) {
        return std::unexpected(created.error());
    }
    if (*created) {
        return {};
    }
    // Another process created the key first.
    found = readKey(path, key);
    if (!found) {
        return std::unexpected(found.error());
    }
    return *found ? Status{} : keyError(path, "vanished while it was created");
}

// Loads the device key without ever creating one: a block cannot be opened
// by a key that did not exist when it was made.
Status loadKey(DeviceKey& key)
{
    auto folder = keyFolder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    const fs::path path = *folder / kKeyFileName;
    auto found = readKey(path, key);
    if (!found) {
        return std::unexpected(found.error());
    }
    if (!*found) {
        return keyError(path, "missing; the data was protected by another user or device");
    }
    return {};
}

// --- primitives ----------------------------------------------------------

// HKDF-SHA256 of the device key, with `salt` and the purpose label.
Status hkdf(std::span<const unsigned char> key, std::span<const unsigned char> salt, std::string_view label,
            std::span<unsigned char> out)
{
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr), EVP_KDF_free);
    if (!kdf) {
        return Fail(cryptoError("hkdf"));
    }
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> ctx(EVP_KDF_CTX_new(kdf.get()), EVP_KDF_CTX_free);
    if (!ctx) {
        return Fail(cryptoError("hkdf"));
    }
    char digest[] = "SHA256";
    OSSL_PARAM params[5];
    std::size_t n = 0;
    params[n++] = OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0);
    params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<unsigned char*>(key.data()),
                                                    key.size());
    if (!salt.empty()) {
        params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT,
                                                        const_cast<unsigned char*>(salt.data()), salt.size());
    }
    params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(label.data()),
                                                    label.size());
    params[n] = OSSL_PARAM_construct_end();
    if (EVP_KDF_derive(ctx.get(), out.data(), out.size(), params) != 1) {
        return Fail(cryptoError("hkdf"));
    }
    return {};
}

Status blockMac(std::span<const unsigned char> macKey, std::span<const unsigned char> data,
                std::span<unsigned char, kMacLen> out)
{
    std::size_t outLen = 0;
    if (EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, macKey.data(), macKey.size(), data.data(),
                  data.size(), out.data(), out.size(), &outLen) == nullptr ||
        outLen != kMacLen) {
        return Fail(cryptoError("hmac"));
    }
    return {};
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The three keys a block needs, all derived from the device key.
struct BlockKeys {
    std::array<unsigned char, kKeyIdLen> keyId{};
    Secret<32> mac;
    Secret<32> data;
};

Status deriveKeys(const DeviceKey& device, std::span<const unsigned char> entropy, BlockKeys& keys)
{
    if (auto s = hkdf(device.bytes, {}, kLabelKeyId, keys.keyId); !s) {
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
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const unsigned char* nonce = block.data() + kHeaderLen;
    int len = 0;
    const std::size_t at = block.size();
    block.resize(at + plain.size() + kTagLen);
    unsigned char* out = block.data() + at;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, keys.data.bytes.data(), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, block.data(), static_cast<int>(kHeaderLen)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out, &len, plain.data(), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out + len, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagLen), out + plain.size()) != 1) {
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

    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    Bytes plain(cipher.size());
    int len = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, keys.data.bytes.data(), nonce.data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, header.data(), static_cast<int>(header.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), plain.data(), &len, cipher.data(), static_cast<int>(cipher.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagLen),
                            const_cast<unsigned char*>(tag.data())) != 1) {
        global::Wipe(plain);
        return Fail(cryptoError("aes-gcm"));
    }
    if (EVP_DecryptFinal_ex(ctx.get(), plain.data() + len, &len) != 1) {
        global::Wipe(plain);
        ERR_clear_error();
        return Fail(ErrProtectInvalidData);
    }
    return plain;
}

}  // namespace

Result<Bytes> protectData(std::span<const unsigned char> plain, std::span<const unsigned char> entropy)
{
    DeviceKey device;
    if (auto s = loadOrCreateKey(device); !s) {
        return std::unexpected(s.error());
    }
    BlockKeys keys;
    if (auto s = deriveKeys(device, entropy, keys); !s) {
        return std::unexpected(s.error());
    }

    Bytes block;
    block.reserve(kMinBlockLen + plain.size());
    block.insert(block.end(), kMagic.begin(), kMagic.end());
    block.push_back(kVersion);
    block.push_back(kKindKeyFile);
    block.insert(block.end(), keys.keyId.begin(), keys.keyId.end());
    block.resize(kHeaderLen + kNonceLen);
    if (RAND_bytes(block.data() + kHeaderLen, static_cast<int>(kNonceLen)) != 1) {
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
    if (block[kMagic.size() + 1] != kKindKeyFile) {
        return Fail("the protected data uses a key storage this program cannot open");
    }
    DeviceKey device;
    if (auto s = loadKey(device); !s) {
        return std::unexpected(s.error());
    }
    BlockKeys keys;
    if (auto s = deriveKeys(device, entropy, keys); !s) {
        return std::unexpected(s.error());
    }
    const auto keyId = block.subspan(kMagic.size() + 2, kKeyIdLen);
    if (!std::equal(keyId.begin(), keyId.end(), keys.keyId.begin())) {
        return Fail("the data was protected by another user or device");
    }
    const auto body = block.first(block.size() - kMacLen);
    std::array<unsigned char, kMacLen> mac{};
    if (auto s = blockMac(keys.mac.bytes, body, mac); !s) {
        return std::unexpected(s.error());
    }
    if (CRYPTO_memcmp(mac.data(), block.last(kMacLen).data(), kMacLen) != 0) {
        return Fail("the protected data is damaged");
    }
    return openSealed(keys, body);
}

}  // namespace store
