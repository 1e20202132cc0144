#pragma once

#include <filesystem>
#include <string_view>

namespace testsupport {

// A fresh folder under the system's temporary folder, made by mkdtemp so no
// two tests share it; the destructor removes it with everything in it.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
