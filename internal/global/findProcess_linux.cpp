#include <dirent.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "global/process.h"

namespace global {

namespace {

// The target of a symbolic link, "" when it cannot be read. The kernel marks
// the executable of a process whose file was removed or replaced with this
// suffix; the name it ran under is what counts.
std::string readExeLink(const std::string& link)
{
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
        if (n < 0) {
            return {};
        }
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            break;
        }
        target.resize(target.size() * 2);
    }
    constexpr std::string_view deleted = " (deleted)";
    if (target.ends_with(deleted)) {
        target.resize(target.size() - deleted.size());
    }
    return target;
}

// The login name of `uid` from the password database.
Result<std::string> userNameOf(uid_t uid)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 1024, '\0');
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int err = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
        if (err == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (err != 0) {
            return Fail("user: lookup userid " + std::to_string(uid) + ": " + std::generic_category().message(err));
        }
        if (found == nullptr) {
            return Fail("user: unknown userid " + std::to_string(uid));
        }
        return std::string(found->pw_name);
    }
}

bool parseNumber(std::string_view text, long& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

Result<std::string> currentUserName() { return userNameOf(::getuid()); }

int currentProcessId() { return static_cast<int>(::getpid()); }

std::vector<int> processIds()
{
    std::vector<int> pids;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) {
        return pids;
    }
    while (const dirent* entry = ::readdir(proc)) {
        long pid = 0;
        if (parseNumber(entry->d_name, pid) && pid > 0) {
            pids.push_back(static_cast<int>(pid));
        }
    }
    ::closedir(proc);
    return pids;
}

// The first argument (the name the process was started under) from its
// command line, which every user may read.
std::string commandName(int pid)
{
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string first;
    std::getline(cmdline, first, '\0');
    return first;
}

std::string processExeName(int pid)
{
    // A non-dumpable process (the program makes itself one, to stay out of
    // core dumps) hides its exe link from other processes of the same user;
    // its command line still names the file it runs.
    std::string path = readExeLink("/proc/" + std::to_string(pid) + "/exe");
    if (path.empty()) {
        path = commandName(pid);
    }
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string processOwnerName(int pid)
{
    // The real user ID: the account that started the process, whatever
    // privileges it took on since.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (!line.starts_with("Uid:")) {
            continue;
        }
        std::string_view rest(line);
        rest.remove_prefix(4);
        const auto begin = rest.find_first_not_of(" \t");
        if (begin == std::string_view::npos) {
            return {};
        }
        rest.remove_prefix(begin);
        long uid = 0;
        if (!parseNumber(rest.substr(0, rest.find_first_of(" \t")), uid) || uid < 0) {
            return {};
        }
        auto name = userNameOf(static_cast<uid_t>(uid));
        return name ? *name : std::string();
    }
    return {};
}

std::string ownExecutablePath() { return readExeLink("/proc/self/exe"); }

}  // namespace global
