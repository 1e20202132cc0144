// Keeping out of core dumps, and the copy count still seeing a copy that did.
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "global/findProcess.h"
#include "global/nodump.h"
#include "global/process.h"

namespace {

// Runs `body` in a forked child and returns its exit code (or 100 + signal).
int inChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(KeepOutOfCoreDumps, ZeroCoreLimitAndNotDumpable)
{
    const int code = inChild([] {
        if (::prctl(PR_GET_DUMPABLE) != 1) {
            return 2;  // the premise: a process starts dumpable
        }
        if (!global::KeepOutOfCoreDumps()) {
            return 3;
        }
        rlimit core{};
        ::getrlimit(RLIMIT_CORE, &core);
        if (core.rlim_cur != 0 || core.rlim_max != 0) {
            return 4;
        }
        return ::prctl(PR_GET_DUMPABLE) == 0 ? 0 : 5;
    });
    EXPECT_EQ(code, 0);
}

// Drops to an unprivileged account when run as root, since root may read any
// process's entries and would not show the problem.
std::optional<uid_t> plainUser()
{
    if (::geteuid() != 0) {
        return ::geteuid();
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) {
        return std::nullopt;
    }
    return nobody->pw_uid;
}

bool becomeUser(uid_t uid)
{
    return ::geteuid() != 0 || (::setgid(uid) == 0 && ::setuid(uid) == 0);
}

TEST(KeepOutOfCoreDumps, CopyCountStillSeesANonDumpableCopy)
{
    const auto uid = plainUser();
    if (!uid) {
        GTEST_SKIP() << "no unprivileged account to run the copies as";
    }
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    // The running copy: non-dumpable, waiting until released.
    const pid_t copy = ::fork();
    if (copy == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        if (!becomeUser(*uid) || !global::KeepOutOfCoreDumps()) {
            ::_exit(1);
        }
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the copy did not start";

    // A second start of the same user counts it.
    const int code = inChild([&] {
        if (!becomeUser(*uid)) {
            return 2;
        }
        // The premise: the copy's exe link is closed to us.
        char target[256];
        if (::readlink(("/proc/" + std::to_string(copy) + "/exe").c_str(), target, sizeof target) >= 0) {
            return 3;
        }
        auto user = global::currentUserName();
        if (!user) {
            return 4;
        }
        const auto pids = global::uniquePid(*user);
        return std::find(pids.begin(), pids.end(), copy) != pids.end() ? 0 : 5;
    });
    ::close(release[1]);
    ::waitpid(copy, nullptr, 0);
    ::close(ready[0]);
    EXPECT_EQ(code, 0) << "3: the exe link was readable; 5: the copy was not counted";
}

}  // namespace
