#pragma once

#include <filesystem>

#include "tests/support/datahome.h"

namespace reliability {

// A temporary data home ($XDG_DATA_HOME) holding a device key of fixed bytes,
// and the key store forced to that file, so every process of a test (forked
// children too) protects and opens data.cfg with the same key.
class FixedDeviceKey {
public:
    FixedDeviceKey();
    const std::filesystem::path& root() const { return home_.root(); }

private:
    testsupport::ScopedDataHome home_;
};

}  // namespace reliability
