/*
 * Finds other running copies of this program by comparing the executable name and owner of each
 * process with its own. FindDublicateProcess gets the user name and counts what uniquePid returns,
 * which in turn filters the process list through checkProcessName. The platform's process
 * functions supply the raw data.
 */
#include "global/findProcess.h"

#include <string_view>

#include "global/process.h"

namespace global {

namespace {

#ifdef _WIN32
constexpr std::string_view kPathSeparators = "\\/";
#else
constexpr std::string_view kPathSeparators = "/";
#endif

std::string lastPathElement(const std::string& path)
{
    const auto pos = path.find_last_of(kPathSeparators);
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

}  // namespace

Result<DuplicateProcesses> FindDublicateProcess()
{
    auto user = currentUserName();
    if (!user) {
        return std::unexpected(user.error());
    }
    const auto count = static_cast<int>(uniquePid(*user).size());
    if (count > 0) {
        return DuplicateProcesses{true, count};
    }
    return DuplicateProcesses{};
}

std::vector<int> uniquePid(const std::string& userName)
{
    const int self = currentProcessId();
    std::vector<int> copies;
    for (int pid : processIds()) {
        // This process would match itself and be counted as a copy.
        if (pid == self) {
            continue;
        }
        const std::string name = processExeName(pid);
        // Empty means unreadable, for instance a process that ended after the list was taken.
        if (name.empty()) {
            continue;
        }
        const std::string owner = processOwnerName(pid);
        if (owner.empty()) {
            continue;
        }
        if (checkProcessName(name) && owner == userName) {
            copies.push_back(pid);
        }
    }
    return copies;
}

bool checkProcessName(const std::string& name)
{
    const std::string own = ownExecutablePath();
    // Without an own name nothing matches, so the count becomes 0 rather than an error.
    if (own.empty()) {
        return false;
    }
    return lastPathElement(own) == name;
}

}  // namespace global
