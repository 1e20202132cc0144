#include "secretcheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "app/core/shared.h"
#include "tests/support/storefile.h"

namespace reliability {

namespace fs = std::filesystem;

CapturedLog::CapturedLog(const fs::path& file)
{
    ::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
}

CapturedLog::~CapturedLog()
{
    ::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

std::vector<fs::path> FilesUnder(const fs::path& root, const fs::path& except)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path() != except) {
            files.push_back(entry.path());
        }
    }
    return files;
}

std::string DerivedKey(const std::string& pin)
{
    const auto key = testsupport::FileKey(pin, app::salt);
    return std::string(key.begin(), key.end());
}

}  // namespace reliability
