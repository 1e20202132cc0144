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

}  // namespace store
