#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace reliability {

// Standard error goes to a file while it lives: the log.
class CapturedLog {
public:
    explicit CapturedLog(const std::filesystem::path& file);
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

private:
    int saved_ = -1;
};

// Every regular file under `root` but `except`.
std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& root,
                                              const std::filesystem::path& except);

// The key data.cfg is sealed with under `pin` and the program's salt, as
// raw bytes to look for (testsupport::FileKey).
std::string DerivedKey(const std::string& pin);

}  // namespace reliability
