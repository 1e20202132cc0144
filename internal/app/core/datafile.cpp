/*
 * Opens data files for reading and writing and reads them whole, returning stream failures as
 * errors with the path and a system reason. A missing file is created in a step of its own, since
 * opening with in and out together does not create one.
 */
#include "app/core/datafile.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "global/pathtext.h"

namespace app {
namespace fs = std::filesystem;

namespace {

std::unexpected<global::Error> openError(const fs::path& path, int err)
{
    return global::Fail("open " + global::PathText(path) + ": " + std::generic_category().message(err));
}

}  // namespace

global::Result<std::fstream> openReadWrite(const fs::path& path, bool truncate, fs::perms perms)
{
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        // Cleared so that an old value is not reported; if it is still 0 after a failure, EIO
        // stands in.
        errno = 0;
        // Appending creates without truncating: a file that another thread
        // put in place since the check above keeps its content.
        std::ofstream create(path, std::ios::binary | std::ios::app);
        if (!create) {
            return openError(path, errno != 0 ? errno : EIO);
        }
        create.close();
        // Reached only when the file was missing at the check; an existing file keeps its
        // permissions.
        fs::permissions(path, perms, ec);
        if (ec) {
            return openError(path, ec.value());
        }
    }
    auto mode = std::ios::in | std::ios::out | std::ios::binary;
    if (truncate) {
        mode |= std::ios::trunc;
    }
    errno = 0;
    std::fstream file(path, mode);
    if (!file) {
        return openError(path, errno != 0 ? errno : EIO);
    }
    return file;
}

global::Result<std::string> readAll(std::fstream& file, const fs::path& path)
{
    std::string content;
    char buffer[4096];
    // A short last piece fails the read but still has a count: 5000 bytes come as 4096, then 904,
    // then 0, which ends the loop.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        content.append(buffer, static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) {
        return global::Fail("read " + global::PathText(path) + ": " + std::generic_category().message(errno != 0 ? errno : EIO));
    }
    // Reaching the end leaves the fail state set, and later writes through this stream would fail
    // without the reset.
    file.clear();
    return content;
}

}  // namespace app
