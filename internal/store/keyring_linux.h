#pragma once

// Linux only: the device key in the desktop's Secret Service (the keyring),
// through libsecret. Internal to the store package.

#include <memory>
#include <string>
#include <string_view>

#include "global/error.h"
#include "store/devicekey_linux.h"

namespace store {

// No Secret Service answers: there is no session bus, or nothing on it owns
// the Secret Service name. Matched with Is().
extern const global::Error ErrNoKeyring;

// The keyring holds a matching key, but locked: its secret cannot be read
// without the user unlocking the keyring first. Matched with Is().
extern const global::Error ErrKeyringLocked;

// One connection to the Secret Service, for a few calls in a row. Items are
// kept under a schema of this program with two attributes: the program's
// name and the key's identifier (hex text).
class Keyring {
public:
    // Connects; fails with ErrNoKeyring when nothing answers.
    static global::Result<Keyring> Open();

    ~Keyring();
    Keyring(Keyring&&) noexcept;
    Keyring& operator=(Keyring&&) = delete;
    Keyring(const Keyring&) = delete;
    Keyring& operator=(const Keyring&) = delete;

    enum class Found {
        Key,      // `key` holds it
        Missing,  // no item of this program (with this id) at all
    };
    // Reads the device key with the given identifier, or any device key of
    // this program when `keyId` is empty. Locked items are never read and
    // never unlocked here (no prompt); when only locked ones match, fails
    // with ErrKeyringLocked.
    global::Result<Found> Find(std::string_view keyId, DeviceKey& key);

    // Stores `key` under `keyId` in the default collection. Fails with
    // ErrKeyringLocked when that collection is locked, rather than make the
    // service prompt the user.
    global::Status Store(const DeviceKey& key, std::string_view keyId);

    // Deletes the device key with the given identifier, or every device key
    // of this program when `keyId` is empty. Only unlocked items go; none
    // matching is no failure.
    global::Status Remove(std::string_view keyId);

private:
    struct Handle;
    explicit Keyring(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

}  // namespace store
