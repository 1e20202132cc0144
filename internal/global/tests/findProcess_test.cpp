#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "global/findProcess.h"
#include "global/process.h"

namespace {
namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::Not;

fs::path selfPath() { return fs::read_symlink("/proc/self/exe"); }

// A uid without a password entry, for a process whose owner has no name.
constexpr uid_t kUnknownUid = 54321;

// A running child of this test; killed and reaped on every path.
class Child {
public:
    Child(pid_t pid, int stdinFd, int stdoutFd) : pid_(pid), stdin_(stdinFd), stdout_(stdoutFd) {}
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child()
    {
        closeFd(stdin_);
        closeFd(stdout_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    pid_t pid() const { return pid_; }

    // Reads the child's output to its end and waits for it to exit.
    std::string finish(int& exitCode)
    {
        closeFd(stdin_);
        std::string out;
        char buffer[256];
        ssize_t n;
        while ((n = ::read(stdout_, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
            if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
        }
        closeFd(stdout_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return out;
    }

private:
    static void closeFd(int& fd)
    {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    pid_t pid_;
    int stdin_;
    int stdout_;
};

// Starts `exe mode`, optionally as another user, with its standard input and
// output on pipes. Returns only once the child runs `exe` (or has failed to),
// so the process list already shows the new executable.
std::unique_ptr<Child> start(const fs::path& exe, const char* mode, std::optional<uid_t> asUser = std::nullopt)
{
    int in[2], out[2], execStatus[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(execStatus, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return nullptr;
    }
    const std::string exeText = exe.string();
    char* argv[] = {const_cast<char*>(exeText.c_str()), const_cast<char*>(mode), nullptr};

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        // dup2 onto the same number keeps close-on-exec; clear it either way.
        ::fcntl(STDIN_FILENO, F_SETFD, 0);
        ::fcntl(STDOUT_FILENO, F_SETFD, 0);
        if (asUser && (::setgroups(0, nullptr) != 0 || ::setgid(*asUser) != 0 || ::setuid(*asUser) != 0)) {
            int err = errno;
            (void)!::write(execStatus[1], &err, sizeof err);
            ::_exit(127);
        }
        ::execv(argv[0], argv);
        int err = errno;
        (void)!::write(execStatus[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(execStatus[1]);
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        ::close(in[1]);
        ::close(out[0]);
        ::close(execStatus[0]);
        return nullptr;
    }
    auto child = std::make_unique<Child>(pid, in[1], out[0]);
    // The status pipe closes on a successful exec; an errno arrives otherwise.
    int err = 0;
    ssize_t n;
    while ((n = ::read(execStatus[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(execStatus[0]);
    if (n > 0) {
        ADD_FAILURE() << "starting " << exeText << ": " << std::strerror(err);
        return nullptr;
    }
    return child;
}

// What FindDublicateProcess reports inside a copy of `exe`.
std::string report(const fs::path& exe, std::optional<uid_t> asUser = std::nullopt)
{
    auto child = start(exe, "--report", asUser);
    if (!child) return "not started";
    int code = 0;
    const std::string out = child->finish(code);
    return code == 0 || code == 2 ? out : "exit code " + std::to_string(code) + ": " + out;
}

// A temporary folder with copies of this test program under chosen names.
class Copies : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        suffix_ = std::to_string(random()) + std::to_string(::getpid());
        folder_ = fs::temp_directory_path() / ("findprocess-" + suffix_);
        fs::create_directories(folder_);
        // Readable by everyone, so a copy can run as another user.
        fs::permissions(folder_, static_cast<fs::perms>(0755));
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // A copy of this program under a file name no other test uses, so the
    // counts below see only the copies this test starts.
    fs::path copy(const std::string& subfolder, const std::string& name) const
    {
        const fs::path dir = folder_ / subfolder;
        fs::create_directories(dir);
        fs::permissions(dir, static_cast<fs::perms>(0755));
        const fs::path target = dir / name;
        fs::copy_file(selfPath(), target, fs::copy_options::overwrite_existing);
        fs::permissions(target, static_cast<fs::perms>(0755));
        return target;
    }

    std::string uniqueName(const std::string& base) const { return base + "-" + suffix_; }

    std::string suffix_;
    fs::path folder_;
};

TEST(CheckProcessName, ComparesTheOwnFileNameExactly)
{
    const std::string own = selfPath().filename().string();
    ASSERT_FALSE(own.empty());
    EXPECT_TRUE(global::checkProcessName(own));

    std::string upper = own;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    const std::string others[] = {
        "", upper, own + ".exe", own.substr(0, own.size() - 1), " " + own, selfPath().string(), "/" + own,
    };
    for (const auto& name : others) {
        EXPECT_FALSE(global::checkProcessName(name)) << "name \"" << name << "\"";
    }
}

TEST(ProcessFacts, DescribeTheCurrentProcess)
{
    auto user = global::currentUserName();
    ASSERT_TRUE(user.has_value()) << user.error().Text();
    EXPECT_FALSE(user->empty());

    const int self = global::currentProcessId();
    EXPECT_THAT(global::processIds(), Contains(self));
    EXPECT_EQ(global::processExeName(self), selfPath().filename().string());
    EXPECT_EQ(global::processOwnerName(self), *user);
    EXPECT_EQ(global::ownExecutablePath(), selfPath().string());
}

TEST(ProcessFacts, UnknownProcessReadsEmpty)
{
    // Beyond the kernel's largest process ID.
    const int missing = 1 << 30;
    EXPECT_EQ(global::processExeName(missing), "");
    EXPECT_EQ(global::processOwnerName(missing), "");
}

TEST(UniquePid, FindsACopyRunByTheSameUserOnly)
{
    auto user = global::currentUserName();
    ASSERT_TRUE(user.has_value()) << user.error().Text();

    auto idle = start(selfPath(), "--idle");
    ASSERT_NE(idle, nullptr);

    EXPECT_THAT(global::uniquePid(*user), Contains(idle->pid()));
    EXPECT_THAT(global::uniquePid(*user), Not(Contains(global::currentProcessId())));
    EXPECT_THAT(global::uniquePid(*user + "x"), Not(Contains(idle->pid())));
    EXPECT_THAT(global::uniquePid(""), Not(Contains(idle->pid())));

    auto found = global::FindDublicateProcess();
    ASSERT_TRUE(found.has_value()) << found.error().Text();
    EXPECT_TRUE(found->another);
    EXPECT_GE(found->count, 1);
}

TEST_F(Copies, DifferentlyNamedCopyIsNotCounted)
{
    auto user = global::currentUserName();
    ASSERT_TRUE(user.has_value()) << user.error().Text();

    auto idle = start(copy("renamed", uniqueName("renamed")), "--idle");
    ASSERT_NE(idle, nullptr);

    EXPECT_THAT(global::uniquePid(*user), Not(Contains(idle->pid())));
}

TEST_F(Copies, CountsOtherCopiesOfTheSameFileName)
{
    const std::string name = uniqueName("counted");
    const fs::path first = copy("a", name);
    // The same file name in another folder counts too: only the name is compared.
    const fs::path second = copy("b", name);

    EXPECT_EQ(report(first), "another=0 count=0\n");

    auto one = start(second, "--idle");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(report(first), "another=1 count=1\n");

    auto two = start(first, "--idle");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(report(first), "another=1 count=2\n");

    // A copy that is gone no longer counts.
    two.reset();
    EXPECT_EQ(report(first), "another=1 count=1\n");
}

TEST_F(Copies, CopyOfAnotherUserIsNotCounted)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "starting a process as another user needs root";
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) {
        GTEST_SKIP() << "no account \"nobody\" here";
    }
    const uid_t other = nobody->pw_uid;
    const fs::path exe = copy("users", uniqueName("users"));

    auto idle = start(exe, "--idle", other);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(global::processOwnerName(idle->pid()), "nobody");

    EXPECT_EQ(report(exe), "another=0 count=0\n");
    // The same copy counts for its own user.
    EXPECT_EQ(report(exe, other), "another=1 count=1\n");
}

TEST_F(Copies, UnknownCurrentUserIsAnError)
{
    if (::geteuid() != 0 || ::getpwuid(kUnknownUid) != nullptr) {
        GTEST_SKIP() << "needs root and a uid without an account";
    }
    const fs::path exe = copy("nouser", uniqueName("nouser"));
    EXPECT_EQ(report(exe, kUnknownUid), "error: user: unknown userid " + std::to_string(kUnknownUid) + "\n");
}

TEST_F(Copies, CopyWhoseOwnerHasNoNameIsNotCounted)
{
    if (::geteuid() != 0 || ::getpwuid(kUnknownUid) != nullptr) {
        GTEST_SKIP() << "needs root and a uid without an account";
    }
    const fs::path exe = copy("noname", uniqueName("noname"));
    auto idle = start(exe, "--idle", kUnknownUid);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(global::processOwnerName(idle->pid()), "");
    EXPECT_EQ(report(exe), "another=0 count=0\n");
}

}  // namespace
