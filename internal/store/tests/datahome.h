#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <stdlib.h>

// Points $XDG_DATA_HOME at a fresh temporary folder for one test, so the
// device key of the test never touches the user's own, and removes it after.
class ScopedDataHome {
public:
    ScopedDataHome()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "store-test-XXXXXX").string();
        root_ = ::mkdtemp(tmpl.data());
        if (const char* old = std::getenv("XDG_DATA_HOME")) {
            old_ = old;
        }
        ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
    }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;
    ~ScopedDataHome()
    {
        if (old_) {
            ::setenv("XDG_DATA_HOME", old_->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path keyFolder() const { return root_ / "vestrel-2fa-desktop"; }
    std::filesystem::path keyFile() const { return keyFolder() / "device.key"; }

private:
    std::filesystem::path root_;
    std::optional<std::string> old_;
};
