// The copy count: copies of this very program started by the same user are
// counted, a copy of the executable under another file name is not.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

#include "global/findProcess.h"
#include "global/process.h"
#include "global/winstring.h"
#include "tempdir.h"

namespace {

namespace fs = std::filesystem;

fs::path ownPath()
{
    std::wstring path(32768, L'\0');
    // The call returns the length without the terminator, so this cuts the buffer to the path
    // itself. The buffer is large enough for the longest path Windows allows.
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

// Extra copies started with "--idle"; they end when the event is set, and
// are waited for on every path.
class Copies {
public:
    // The process ID in the name keeps two test runs at the same time from ending each other's
    // copies.
    Copies() : name_(L"Local\\winplatform-idle-" + std::to_wstring(GetCurrentProcessId()))
    {
        // Manual reset, initially unset: one SetEvent releases all the copies, where an auto-reset
        // event would let just one go.
        stop_ = CreateEventW(nullptr, TRUE, FALSE, name_.c_str());
    }
    ~Copies()
    {
        // Set before the waits, or each copy would hold its wait up to the ten-second limit.
        SetEvent(stop_);
        for (HANDLE p : processes_) {
            WaitForSingleObject(p, 10'000);
            CloseHandle(p);
        }
        CloseHandle(stop_);
    }
    Copies(const Copies&) = delete;
    Copies& operator=(const Copies&) = delete;

    // The process ID of a new copy of `exe`, or 0.
    int Start(const fs::path& exe)
    {
        // The quotes keep a path with spaces as one argument, so the copy sees three: its path,
        // "--idle" and the event name. CreateProcessW may write into this buffer, so it must not
        // be constant.
        std::wstring cmd = L"\"" + exe.native() + L"\" --idle " + name_;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            return 0;
        }
        CloseHandle(pi.hThread);
        // The open handle lets the destructor wait for the copy, and keeps Windows from reusing
        // its process ID meanwhile.
        processes_.push_back(pi.hProcess);
        return static_cast<int>(pi.dwProcessId);
    }

private:
    std::wstring name_;
    HANDLE stop_ = nullptr;
    std::vector<HANDLE> processes_;
};

TEST(CopyCount, CountsSameNamedCopiesOfTheSameUserOnly)
{
    const fs::path self = ownPath();
    // The space and the Cyrillic letters also put the quoting in Start and the UTF-8 names
    // compared below to the test.
    const fs::path renamed = tempFolder() / (L"другое имя-" + std::to_wstring(GetCurrentProcessId()) + L".exe");
    ASSERT_TRUE(CopyFileW(self.c_str(), renamed.c_str(), FALSE)) << GetLastError();

    auto user = global::currentUserName();
    ASSERT_TRUE(user) << user.error().Text();
    EXPECT_NE(user->find('\\'), std::string::npos) << "not qualified by its domain: " << *user;
    {
        Copies copies;
        const int first = copies.Start(self);
        const int second = copies.Start(self);
        const int other = copies.Start(renamed);
        ASSERT_NE(first, 0);
        ASSERT_NE(second, 0);
        ASSERT_NE(other, 0);

        EXPECT_EQ(global::processExeName(first), global::ToUTF8(self.filename().native()));
        EXPECT_EQ(global::processExeName(other), global::ToUTF8(renamed.filename().native()));
        EXPECT_EQ(global::processOwnerName(first), *user);

        // The program running this test has the same name and user, yet the expected list holds
        // just the two started copies. Both lists are sorted so that order does not matter.
        std::vector<int> found = global::uniquePid(*user);
        std::sort(found.begin(), found.end());
        std::vector<int> want{first, second};
        std::sort(want.begin(), want.end());
        EXPECT_EQ(found, want);
        EXPECT_TRUE(global::uniquePid(*user + "x").empty());

        auto dup = global::FindDublicateProcess();
        ASSERT_TRUE(dup) << dup.error().Text();
        EXPECT_TRUE(dup->another);
        EXPECT_EQ(dup->count, 2);
    }
    // The copies ended with the block above; Windows refuses to delete the file of a running
    // program.
    DeleteFileW(renamed.c_str());
}

TEST(CopyCount, OwnNameIsTheExecutablesFileName)
{
    const std::string own = global::ToUTF8(ownPath().filename().native());
    EXPECT_TRUE(global::checkProcessName(own));
    // The whole name must match: neither a longer name ending in it nor the name without its
    // four-character ".exe" will do.
    EXPECT_FALSE(global::checkProcessName("x" + own));
    EXPECT_FALSE(global::checkProcessName(own.substr(0, own.size() - 4)));
}

}  // namespace
