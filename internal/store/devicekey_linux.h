#pragma once

// Linux only: the device key file behind the ticket protection
// (ticket_linux.cpp). Internal to the store package.

#include <array>
#include <cstddef>

#include <unistd.h>

#include "global/error.h"
#include "global/wipe.h"

namespace store {

// A fixed-size secret that is wiped when it goes out of scope.
template <std::size_t N>
struct Secret {
    std::array<unsigned char, N> bytes{};
    Secret() = default;
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    ~Secret() { global::WipeBytes(bytes.data(), bytes.size()); }
};

inline constexpr std::size_t kDeviceKeyLen = 32;
using DeviceKey = Secret<kDeviceKeyLen>;

// Gives a finished file a second name, failing with errno EEXIST when that
// name is taken: link(2). Tests pass a stand-in for a file system without
// hard links.
using LinkFile = int (*)(const char* from, const char* to);

// Reads the user's device key, creating it on first use. Of two first saves
// racing, one key wins and both use it.
global::Status loadOrCreateDeviceKey(DeviceKey& key, LinkFile link = ::link);

// Reads the user's device key without ever creating one: a block cannot be
// opened by a key that did not exist when it was made.
global::Status loadDeviceKey(DeviceKey& key);

// Reads the key file if there is one: false when there is none.
global::Result<bool> readDeviceKeyFile(DeviceKey& key);

// Removes the key file, once its key is kept elsewhere. A missing file is
// no failure.
global::Status removeDeviceKeyFile();

// The key that replaces the key file's during a key replacement waits in a
// file of its own beside it ("device.key.new") until the blocks made with it
// are in place; then it takes the key file's name in one rename, so at every
// moment each block has its key on disk.

// Writes the waiting key, whole and synced, replacing any left from an
// earlier replacement that was cut short.
global::Status writePendingDeviceKey(const DeviceKey& key);

// Reads the waiting key if there is one: false when there is none.
global::Result<bool> readPendingDeviceKey(DeviceKey& key);

// Puts the waiting key in the key file's place; the old key is gone. No
// waiting key is no failure: it took that place already.
global::Status promotePendingDeviceKey();

// Removes the waiting key file. A missing file is no failure.
global::Status removePendingDeviceKey();

}  // namespace store
