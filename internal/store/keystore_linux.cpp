// Chooses where the device key lives. The keyring is preferred wherever a
// Secret Service answers; the key file stays for desktops without one and
// for VESTREL_KEY_STORE=file. A key file found beside a keyring without a key
// of ours is moved into it, and the file goes only after the keyring has
// handed back the very same bytes, so the key is never in neither place.

#include "store/keystore_linux.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "global/cryptoapi.h"
#include "store/keyring_linux.h"

namespace store {

namespace {

using global::Fail;
using global::Result;
using global::Status;

std::string hexOf(const KeyId& id)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : id) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0f];
    }
    return text;
}

std::unexpected<global::Error> keyringError(const global::Error& cause)
{
    return std::unexpected(global::Error::Wrap("device key: " + cause.Text(), cause));
}

// Stores `key` in the keyring and reads it back by its id; the two must be
// the same bytes.
Status storeAndCheck(Keyring& keyring, const DeviceKey& key, const KeyId& id)
{
    const std::string hex = hexOf(id);
    if (auto stored = keyring.Store(key, hex); !stored) {
        return stored;
    }
    DeviceKey back;
    auto found = keyring.Find(hex, back);
    if (!found) {
        return std::unexpected(found.error());
    }
    if (*found != Keyring::Found::Key ||
        global::Crypto().crypto_memcmp(back.bytes.data(), key.bytes.data(), kDeviceKeyLen) != 0) {
        return Fail("keyring: the stored device key did not read back the same");
    }
    return {};
}

// Moves the key file's key into a keyring that has no key of ours yet.
// False leaves everything as it was: the file keeps serving.
bool moveFileKey(Keyring& keyring, const DeviceKey& key)
{
    KeyId id{};
    if (!deviceKeyId(key, id) || !storeAndCheck(keyring, key, id)) {
        return false;
    }
    // Both copies are equal now; losing the file here loses nothing.
    (void)removeDeviceKeyFile();
    return true;
}

Result<KeyKind> fileKeyForSave(DeviceKey& key)
{
    if (auto loaded = loadOrCreateDeviceKey(key); !loaded) {
        return std::unexpected(loaded.error());
    }
    return KeyKind::File;
}

// A new random key, kept in the keyring if it takes it.
Result<KeyKind> newKeyringKey(Keyring& keyring, DeviceKey& key)
{
    if (auto loaded = global::LoadCrypto(); !loaded) {
        return std::unexpected(loaded.error());
    }
    if (global::Crypto().rand_bytes(key.bytes.data(), static_cast<int>(key.bytes.size())) != 1) {
        global::Crypto().err_clear_error();
        return Fail("device key: the random generator failed");
    }
    KeyId id{};
    if (auto s = deviceKeyId(key, id); !s) {
        return std::unexpected(s.error());
    }
    if (storeAndCheck(keyring, key, id)) {
        return KeyKind::Keyring;
    }
    // A keyring that cannot take a key (locked, or without a default
    // collection) leaves the user the key file, as on a desktop without one.
    return fileKeyForSave(key);
}

bool hasId(const DeviceKey& key, const KeyId& id)
{
    KeyId own{};
    return deviceKeyId(key, own) && own == id;
}

Status fromFileOrKeyring(const KeyId& id, DeviceKey& key)
{
    auto inFile = readDeviceKeyFile(key);
    if (!inFile) {
        return std::unexpected(inFile.error());
    }
    // A replacement cut short after its new blocks were in place: the new
    // key still waits beside the old one. Finish it; that block is the
    // newest, and the old key must not outlive it.
    if (!(*inFile && hasId(key, id))) {
        DeviceKey pending;
        if (auto found = readPendingDeviceKey(pending); found && *found && hasId(pending, id)) {
            key.bytes = pending.bytes;
            (void)promotePendingDeviceKey();
            return {};
        }
    }
    if (*inFile && keyFileForced()) {
        return {};
    }
    if (*inFile && hasId(key, id)) {
        if (auto keyring = Keyring::Open()) {
            DeviceKey ours;
            if (auto any = keyring->Find("", ours); any && *any == Keyring::Found::Missing) {
                (void)moveFileKey(*keyring, key);
            }
        }
        return {};
    }
    if (keyFileForced()) {
        return loadDeviceKey(key);  // reports the missing file
    }
    // Moved into the keyring earlier? (A key file of another key may have
    // been made since, while the keyring was away.)
    auto keyring = Keyring::Open();
    if (!keyring) {
        return *inFile ? Status{} : loadDeviceKey(key);
    }
    auto found = keyring->Find(hexOf(id), key);
    if (!found) {
        return keyringError(found.error());
    }
    if (*found == Keyring::Found::Missing) {
        return *inFile ? Status{} : loadDeviceKey(key);
    }
    return {};
}

Status fromKeyring(const KeyId& id, DeviceKey& key)
{
    if (keyFileForced()) {
        return Fail("device key: kept in the keyring, which VESTREL_KEY_STORE=file turns off");
    }
    auto keyring = Keyring::Open();
    if (!keyring) {
        return std::unexpected(global::Error::Wrap(
            "device key: kept in the keyring, but " + keyring.error().Text(), keyring.error()));
    }
    auto found = keyring->Find(hexOf(id), key);
    if (!found) {
        return keyringError(found.error());
    }
    if (*found == Keyring::Found::Missing) {
        return Fail("device key: missing from the keyring; the data was protected by another user or device");
    }
    return {};
}

}  // namespace

bool keyFileForced()
{
    const char* value = std::getenv("VESTREL_KEY_STORE");
    return value != nullptr && std::string_view(value) == "file";
}

Result<KeyKind> deviceKeyForSave(DeviceKey& key)
{
    if (keyFileForced()) {
        return fileKeyForSave(key);
    }
    auto keyring = Keyring::Open();
    if (!keyring) {
        return fileKeyForSave(key);
    }
    auto found = keyring->Find("", key);
    if (!found) {
        // Locked, or the service failed: making another key now would hide
        // the one the keyring holds.
        return keyringError(found.error());
    }
    if (*found == Keyring::Found::Key) {
        return KeyKind::Keyring;
    }
    auto inFile = readDeviceKeyFile(key);
    if (!inFile) {
        return std::unexpected(inFile.error());
    }
    if (*inFile) {
        return moveFileKey(*keyring, key) ? KeyKind::Keyring : KeyKind::File;
    }
    return newKeyringKey(*keyring, key);
}

Status deviceKeyForBlock(KeyKind kind, const KeyId& id, DeviceKey& key)
{
    switch (kind) {
    case KeyKind::File:
        return fromFileOrKeyring(id, key);
    case KeyKind::Keyring:
        return fromKeyring(id, key);
    }
    return Fail("the protected data uses a key storage this program cannot open");
}

Result<KeyKind> keepNewDeviceKey(DeviceKey& fresh, KeyId& oldId)
{
    DeviceKey current;
    auto kind = deviceKeyForSave(current);
    if (!kind) {
        return kind;
    }
    if (auto s = deviceKeyId(current, oldId); !s) {
        return std::unexpected(s.error());
    }
    if (global::Crypto().rand_bytes(fresh.bytes.data(), static_cast<int>(fresh.bytes.size())) != 1) {
        global::Crypto().err_clear_error();
        return Fail("device key: the random generator failed");
    }
    KeyId newId{};
    if (auto s = deviceKeyId(fresh, newId); !s) {
        return std::unexpected(s.error());
    }
    if (*kind == KeyKind::File) {
        if (auto s = writePendingDeviceKey(fresh); !s) {
            return std::unexpected(s.error());
        }
        return kind;
    }
    auto keyring = Keyring::Open();
    if (!keyring) {
        return keyringError(keyring.error());
    }
    if (auto s = storeAndCheck(*keyring, fresh, newId); !s) {
        return keyringError(s.error());
    }
    return kind;
}

Status dropOldDeviceKey(KeyKind kind, const KeyId& oldId)
{
    if (kind == KeyKind::File) {
        return promotePendingDeviceKey();
    }
    auto keyring = Keyring::Open();
    if (!keyring) {
        return keyringError(keyring.error());
    }
    if (auto s = keyring->Remove(hexOf(oldId)); !s) {
        return keyringError(s.error());
    }
    return {};
}

Status forgetDeviceKeys()
{
    Status result = removeDeviceKeyFile();
    if (auto s = removePendingDeviceKey(); !s && result) {
        result = s;
    }
    if (keyFileForced()) {
        return result;
    }
    auto keyring = Keyring::Open();
    if (!keyring) {
        return result;  // no keyring answers: it holds nothing of ours to forget
    }
    if (auto s = keyring->Remove(""); !s && result) {
        result = keyringError(s.error());
    }
    return result;
}

}  // namespace store
