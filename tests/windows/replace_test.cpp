// Replacing data.cfg while another program holds it open without delete
// sharing, as a virus scanner or the search indexer does for a moment.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include <windows.h>

#include "app/core/replacefile.h"
#include "app/core/replaceretry.h"
#include "tempdir.h"

namespace {

namespace fs = std::filesystem;

class ReplaceHeld : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = tempFolder() / (L"замена " + std::to_wstring(GetCurrentProcessId()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        target_ = folder_ / L"data.cfg";
        std::ofstream(target_, std::ios::binary) << "OLD";
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A handle on the target that shares reading and writing, not deletion.
    HANDLE hold() const
    {
        return CreateFileW(target_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    std::string content() const
    {
        std::ifstream in(target_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::size_t files() const { return std::distance(fs::directory_iterator(folder_), fs::directory_iterator()); }
    // Whether a new file of the save beside the target holds `text` already.
    bool newFileWritten(const std::string& text) const
    {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder_, error)) {
            if (app::isReplacementLeftover(target_, entry.path()) && entry.file_size(error) == text.size()) {
                return true;
            }
        }
        return false;
    }

    fs::path folder_;
    fs::path target_;
};

// The save meets the held file, fails, and tries again once the holder has
// let go: the success follows a failed attempt, it is not merely late.
TEST_F(ReplaceHeld, SucceedsOnceTheHolderLetsGo)
{
    HANDLE held = hold();
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
    // While the hold lasts, every attempt to move a file over the target
    // fails, with an error the save waits out.
    const fs::path probe = folder_ / L"probe.tmp";
    std::ofstream(probe, std::ios::binary) << "PROBE";
    ASSERT_FALSE(MoveFileExW(probe.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        << "a held file was replaced";
    const DWORD heldError = GetLastError();
    EXPECT_TRUE(app::replaceRetryPause(heldError, 1)) << "error " << heldError << " is not waited out";
    ASSERT_TRUE(DeleteFileW(probe.c_str())) << GetLastError();

    // The holder lets go a while after the save's new file is written in
    // full beside the target, and notes whether the save was still waiting
    // then: its move had met the held file and failed.
    bool waitingAtRelease = false;
    std::atomic<bool> released{false}, saveReturned{false};
    std::jthread holder([&] {
        for (int i = 0; i < 10000 && !saveReturned && !newFileWritten("NEW"); ++i) {
            Sleep(1);
        }
        Sleep(100);
        waitingAtRelease = newFileWritten("NEW") && content() == "OLD";
        released = true;
        CloseHandle(held);
    });
    auto replaced = app::replaceFile(target_, "NEW");
    const bool afterRelease = released;
    saveReturned = true;
    holder.join();
    ASSERT_TRUE(replaced) << replaced.error().Text();
    EXPECT_TRUE(waitingAtRelease) << "the save had not met the held file";
    EXPECT_TRUE(afterRelease) << "replaced while the file was still held";
    EXPECT_EQ(content(), "NEW");
    EXPECT_EQ(files(), 1u);
}

TEST_F(ReplaceHeld, FailsAndKeepsTheOldFileWhileItIsHeld)
{
    HANDLE held = hold();
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
    auto replaced = app::replaceFile(target_, "NEW");
    CloseHandle(held);
    ASSERT_FALSE(replaced);
    EXPECT_EQ(replaced.error().Text().rfind("rename ", 0), 0u) << replaced.error().Text();
    EXPECT_EQ(content(), "OLD");
    EXPECT_EQ(files(), 1u) << "the new file was left behind";
}

}  // namespace
