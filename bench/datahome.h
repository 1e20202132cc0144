#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

// Points XDG_DATA_HOME at a temporary folder for the benchmark's lifetime, so
// the device key it creates never lands in the user's own data folder.
struct TemporaryDataHome {
    std::filesystem::path root;

    explicit TemporaryDataHome(const std::string& prefix)
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        root = ::mkdtemp(tmpl.data());
        ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    }
    ~TemporaryDataHome()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

}  // namespace bench
