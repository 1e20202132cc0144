#pragma once

// Linux only: where the device key is kept, the keyring or the key file,
// and the move of a key file into the keyring. Internal to the store package.

#include <array>
#include <cstddef>
#include <span>

#include "global/error.h"
#include "store/devicekey_linux.h"

namespace store {

// Written into each protected block, so that opening it asks the right place.
enum class KeyKind : unsigned char {
    File = 1,     // the key file (devicekey_linux.h)
    Keyring = 2,  // the Secret Service (keyring_linux.h)
};

inline constexpr std::size_t kKeyIdLen = 8;
using KeyId = std::array<unsigned char, kKeyIdLen>;

// The public identifier of a device key, derived from it one way.
global::Status deviceKeyId(const DeviceKey& key, KeyId& id);

// Whether VESTREL_KEY_STORE=file keeps the keyring out of every step.
bool keyFileForced();

// The key to protect new data with, and where it is kept. Where a Secret
// Service answers, that is the keyring: its key, else the key file's key
// moved there (the file is removed once the keyring gives it back), else a
// new key stored there. A locked keyring holding a key is an error;
// otherwise, without a usable keyring, the key file serves as before.
global::Result<KeyKind> deviceKeyForSave(DeviceKey& key);

// The key that protected an existing block, from the place its header names;
// never creates a key and never writes anything except, where the keyring
// answers and is unlocked, the move of a key file into it, and the end of a
// key replacement cut short (the waiting key file that opens the block
// takes the key file's place).
global::Status deviceKeyForBlock(KeyKind kind, const KeyId& id, DeviceKey& key);

// The first step of a key replacement: a new random key, kept beside the
// current one in the same place (the current one is found or made as for a
// save). `oldId` names the current key for dropOldDeviceKey.
global::Result<KeyKind> keepNewDeviceKey(DeviceKey& fresh, KeyId& oldId);

// The last step: the replaced key goes, once the blocks made with the new
// one are in place.
global::Status dropOldDeviceKey(KeyKind kind, const KeyId& oldId);

// Removes every device key of ours, from the key file and from the keyring.
global::Status forgetDeviceKeys();

}  // namespace store
