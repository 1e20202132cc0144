// The ticket file is bound to the Windows user through the Data Protection
// API in user scope, with the PIN-derived key as extra entropy.

#include "store/ticket.h"

#include "global/winstring.h"

#include <limits>
#include <string>

// Keeps windows.h from defining min and max macros.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <wincrypt.h>

namespace store {

const global::Error ErrProtectInvalidData = global::Error::New("The data is invalid.");
// The system keeps the user's keys itself; nothing of ours can go missing.
const global::Error ErrDeviceKeyUnavailable = global::Error::New("the device key cannot be read");

namespace {

using Bytes = std::vector<unsigned char>;

// The message text is translated, so a wrong PIN is recognised by its code.
global::Error lastError()
{
    const DWORD code = GetLastError();
    std::string text = global::SystemMessage(code);
    if (code == ERROR_INVALID_DATA) {
        return global::Error::Wrap(std::move(text), ErrProtectInvalidData);
    }
    return global::Error::New(std::move(text));
}

DATA_BLOB blobOf(std::span<const unsigned char> bytes)
{
    DATA_BLOB blob{};
    blob.cbData = static_cast<DWORD>(bytes.size());
    blob.pbData = const_cast<BYTE*>(bytes.data());
    return blob;
}

// Copies the system's output buffer and frees it; a plaintext is wiped first.
Bytes takeBlob(DATA_BLOB& blob, bool secret)
{
    Bytes out(blob.pbData, blob.pbData + blob.cbData);
    if (secret) {
        SecureZeroMemory(blob.pbData, blob.cbData);
    }
    LocalFree(blob.pbData);
    blob.pbData = nullptr;
    return out;
}

bool tooLarge(std::span<const unsigned char> bytes) { return bytes.size() > std::numeric_limits<DWORD>::max(); }

// Every block CryptProtectData makes starts with a 32-bit version, 1, and a
// 16-byte provider identifier. The system reports a block without them with
// the same ERROR_INVALID_DATA as a wrong entropy, so they are checked here to
// tell a damaged file from a wrong PIN. Damage further inside the block
// cannot be told apart: it fails the same integrity check a wrong entropy
// fails.
bool looksProtected(std::span<const unsigned char> block)
{
    constexpr std::size_t kHeaderSize = 4 + 16;
    return block.size() >= kHeaderSize && block[0] == 1 && block[1] == 0 && block[2] == 0 && block[3] == 0;
}

}  // namespace

global::Result<Bytes> protectData(std::span<const unsigned char> plain, std::span<const unsigned char> entropy)
{
    if (tooLarge(plain) || tooLarge(entropy)) {
        return global::Fail("the data is too large to protect");
    }
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB extra = blobOf(entropy);
    DATA_BLOB out{};
    if (!CryptProtectData(&in, nullptr, entropy.empty() ? nullptr : &extra, nullptr, nullptr,
                          CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return std::unexpected(lastError());
    }
    return takeBlob(out, false);
}

global::Result<Bytes> unprotectData(std::span<const unsigned char> block, std::span<const unsigned char> entropy)
{
    if (tooLarge(block) || tooLarge(entropy)) {
        return global::Fail("the protected data is too large");
    }
    if (!looksProtected(block)) {
        return global::Fail("the protected data is damaged");
    }
    DATA_BLOB in = blobOf(block);
    DATA_BLOB extra = blobOf(entropy);
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, entropy.empty() ? nullptr : &extra, nullptr, nullptr,
                            CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return std::unexpected(lastError());
    }
    return takeBlob(out, true);
}

// The Data Protection API derives its keys from the user's logon secret and
// has no key of ours to replace: a replacement here only protects.
struct DeviceKeyReplacement::State {};

DeviceKeyReplacement::DeviceKeyReplacement(std::unique_ptr<State> state) : state_(std::move(state)) {}
DeviceKeyReplacement::~DeviceKeyReplacement() = default;
DeviceKeyReplacement::DeviceKeyReplacement(DeviceKeyReplacement&&) noexcept = default;

global::Result<DeviceKeyReplacement> DeviceKeyReplacement::Begin()
{
    return DeviceKeyReplacement(std::make_unique<State>());
}

global::Result<Bytes> DeviceKeyReplacement::Protect(std::span<const unsigned char> plain,
                                                    std::span<const unsigned char> entropy) const
{
    return protectData(plain, entropy);
}

global::Status DeviceKeyReplacement::Finish() { return {}; }

global::Status forgetDeviceKey() { return {}; }

// Nothing of ours is stretched here: the Data Protection API derives its
// keys from the user's logon secret itself.
void SetPinStretch(const PinStretch&) {}

}  // namespace store
