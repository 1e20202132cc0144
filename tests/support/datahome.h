#pragma once

#include <filesystem>

#include "tests/support/envguard.h"
#include "tests/support/tempfolder.h"

namespace testsupport {

// Points $XDG_DATA_HOME at a fresh temporary folder while it lives, so the
// device key that protecting data.cfg creates never lands in the user's own
// data folder. The destructor restores the old value and removes the folder.
//
// Unless told otherwise it also makes the PIN stretching of new blocks cheap
// while it lives: a test saves and opens files by the hundred, and each
// block keeps its own cost, so nothing else changes. Benchmarks keep the
// cost the program ships with.
class ScopedDataHome {
public:
    enum class Stretch { Quick, AsShipped };
    explicit ScopedDataHome(Stretch stretch = Stretch::Quick);
    ~ScopedDataHome();
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

    const std::filesystem::path& root() const { return root_.path(); }
    std::filesystem::path keyFolder() const { return root_ / "vestrel-2fa-desktop"; }
    std::filesystem::path keyFile() const { return keyFolder() / "device.key"; }

private:
    // The variable goes back before the folder goes.
    TempFolder root_;
    ScopedEnv dataHome_;
};

}  // namespace testsupport
