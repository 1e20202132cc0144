#include "app/core/replacefile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace app {

namespace {

std::unexpected<global::Error> fail(std::string_view op, const std::string& path, int err)
{
    return global::Fail(std::string(op) + " " + path + ": " + std::generic_category().message(err));
}

global::Status writeAll(int fd, std::string_view content, const std::string& path)
{
    while (!content.empty()) {
        ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return fail("write", path, errno);
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// Writes the temporary file whole, syncs and closes it; on failure the caller
// removes it.
global::Status fillAndClose(int fd, std::string_view content, const std::string& path)
{
    auto written = writeAll(fd, content, path);
    if (written && ::fsync(fd) != 0) {
        written = fail("sync", path, errno);
    }
    if (::close(fd) != 0 && written) {
        written = fail("close", path, errno);
    }
    return written;
}

}  // namespace

global::Status replaceFile(const std::filesystem::path& target, std::string_view content)
{
    const std::string targetName = target.native();
    std::string tmp = targetName + ".XXXXXX";
    // mkostemp creates the file exclusively with mode 0600.
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        return fail("open", tmp, errno);
    }
    if (auto filled = fillAndClose(fd, content, tmp); !filled) {
        ::unlink(tmp.c_str());
        return filled;
    }
    if (::rename(tmp.c_str(), targetName.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return global::Fail("rename " + tmp + " " + targetName + ": " + std::generic_category().message(err));
    }
    // The new content is in place whatever happens now; syncing the folder
    // only makes the rename itself survive a power loss, so a failure here
    // is not reported as a failed save.
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().native();
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

// mkostemp's names: the target's name, a dot and six letters or digits.
bool isReplacementLeftover(const std::filesystem::path& target, const std::filesystem::path& name)
{
    const std::string prefix = target.filename().string() + ".";
    const std::string text = name.filename().string();
    if (text.size() != prefix.size() + 6 || !text.starts_with(prefix)) {
        return false;
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(prefix.size()), text.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

}  // namespace app
