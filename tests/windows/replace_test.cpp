// Replacing data.cfg while another program holds it open without delete
// sharing, as a virus scanner or the search indexer does for a moment.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <windows.h>

#include "app/core/replacefile.h"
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

    fs::path folder_;
    fs::path target_;
};

TEST_F(ReplaceHeld, SucceedsOnceTheHolderLetsGo)
{
    HANDLE held = hold();
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
    // The holder lets go while the save is already waiting for it.
    std::jthread holder([held] {
        Sleep(100);
        CloseHandle(held);
    });
    auto replaced = app::replaceFile(target_, "NEW");
    holder.join();
    ASSERT_TRUE(replaced) << replaced.error().Text();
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
