#pragma once

#include <array>
#include <filesystem>

#include "tests/support/datahome.h"
#include "tests/support/envguard.h"

namespace testsupport {

// The bytes of the fixed device key. A block kept in a test as it was made
// under them stays valid only while they stay the same.
std::array<unsigned char, 32> FixedDeviceKeyBytes();

// A temporary data home holding a device key of fixed bytes, with the key
// store forced to that file while it lives. Every process of a test (forked
// children too) then protects and opens data.cfg with the same key, and a
// fuzz run is repeatable.
class FixedDeviceKey {
public:
    FixedDeviceKey();
    FixedDeviceKey(const FixedDeviceKey&) = delete;
    FixedDeviceKey& operator=(const FixedDeviceKey&) = delete;

    const std::filesystem::path& root() const { return home_.root(); }

private:
    ScopedDataHome home_;
    // Keeps a Secret Service, where one answers, out of the run.
    ScopedEnv keyStore_{"VESTREL_KEY_STORE", "file"};
};

}  // namespace testsupport
