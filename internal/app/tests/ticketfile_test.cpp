#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <thread>

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/core/replacefile.h"
#include "app/core/ticketVault.h"
#include "app/core/shared.h"
#include "parseurl/otpurl.h"
#include "tests/support/datahome.h"
#include "tests/support/files.h"
#include "tests/support/tempfolder.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ReadWholeFile;

std::size_t entriesIn(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A save of `vault` on a thread of its own, held just before it puts its
// file in place until Release; saves after it pass straight through.
class HeldSave {
public:
    explicit HeldSave(app::TicketVault& vault) : released_(release_.get_future().share())
    {
        vault.SetFileReplacer([this](const fs::path& target, std::string_view content) {
            if (holds_++ == 0) {
                atRename_.set_value();
                released_.wait();
            }
            return app::replaceFile(target, content);
        });
        thread_ = std::jthread([&vault] {
            auto saved = vault.SaveTickets();
            EXPECT_TRUE(saved.has_value()) << saved.error().Text();
        });
        atRename_.get_future().wait();
    }
    ~HeldSave() { Release(); }
    HeldSave(const HeldSave&) = delete;
    HeldSave& operator=(const HeldSave&) = delete;

    // Lets the save go on and waits for its end.
    void Release()
    {
        if (!releasedOnce_) {
            releasedOnce_ = true;
            release_.set_value();
        }
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    std::promise<void> atRename_;
    std::promise<void> release_;
    std::shared_future<void> released_;
    std::atomic<int> holds_{0};
    bool releasedOnce_ = false;
    std::jthread thread_;
};

// A temporary root holding the data folder (not created yet), and a
// temporary data home for the device key.
class TicketFileTest : public ::testing::Test {
protected:

    fs::path dataFile() const { return folder / "data.cfg"; }

    static void fill(app::TicketVault& s)
    {
        s.UsePin("2580");
        s.Change([](store::UserData& data) {
            data.Period = 120;
            auto t = std::make_shared<parseurl::OtpURL>();
            t->Issuer = "Bank";
            t->RawSecret = "JBSWY3DPEHPK3PXP";
            data.Tickets.push_back(t);
            data.TicketsNull = false;
        });
    }

    // The store data.cfg holds now, opened with the PIN of fill().
    store::UserData reopened() const
    {
        app::TicketVault back(folder);
        auto text = back.getData();
        EXPECT_TRUE(text.has_value()) << text.error().Text();
        auto opened = back.OpenTickets("2580", text.value_or(""));
        EXPECT_TRUE(opened.has_value()) << opened.error().Text();
        return back.Read([](const store::UserData& data) { return data; });
    }

    testsupport::ScopedDataHome home;
    testsupport::TempFolder tempRoot{"ticketfile-test"};
    const fs::path& root = tempRoot.path();
    fs::path folder = root / "config" / "vestrel-2fa-desktop";
};

TEST_F(TicketFileTest, GetDataCreatesMissingFolderAndEmptyFile)
{
    app::TicketVault s(folder);
    auto data = s.getData();
    ASSERT_TRUE(data.has_value()) << data.error().Text();
    EXPECT_EQ(*data, "");
    EXPECT_TRUE(fs::is_directory(folder));
    ASSERT_TRUE(fs::is_regular_file(dataFile()));
    EXPECT_EQ(fs::file_size(dataFile()), 0u);
}

TEST_F(TicketFileTest, SavedTicketsReadBackWithThePin)
{
    fs::create_directories(folder);
    // A longer old file: the new one must replace it whole, not overwrite
    // its beginning.
    std::ofstream(dataFile()) << std::string(10000, 'Q');

    app::TicketVault s(folder);
    fill(s);
    auto saved = s.SaveTickets();
    ASSERT_TRUE(saved.has_value()) << saved.error().Text();

    struct stat st {};
    ASSERT_EQ(::stat(dataFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(entriesIn(folder), 1u);  // no temporary file left behind

    EXPECT_EQ(ReadWholeFile(dataFile()).find_first_of("\r\n"), std::string::npos);
    const auto back = reopened();
    EXPECT_EQ(back.Period, 120);
    ASSERT_EQ(back.Tickets.size(), 1u);
    EXPECT_EQ(back.Tickets[0]->Issuer, "Bank");
    EXPECT_EQ(back.Tickets[0]->RawSecret, "JBSWY3DPEHPK3PXP");
}

// Every failure leaves the old data.cfg byte for byte and no stray file.
TEST_F(TicketFileTest, FailedSaveKeepsTheOldFile)
{
    const struct {
        const char* name;
        std::function<void(const fs::path& dataHome)> breakIt;
        std::function<void()> repair;
        const char* prefix;
    } cases[] = {
        {"encryption",
         [](const fs::path& dataHome) {
             fs::remove_all(dataHome / "vestrel-2fa-desktop");
             std::ofstream(dataHome / "vestrel-2fa-desktop") << "a file where the key folder belongs";
         },
         [] {}, "procencryptdata: "},
        // A file size limit makes write() fail even for root, like a full disk.
        {"write",
         [](const fs::path&) {
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit limit{16, RLIM_INFINITY};
             ::getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = 16;
             ::setrlimit(RLIMIT_FSIZE, &limit);
         },
         [] {
             rlimit limit{};
             ::getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = limit.rlim_max;
             ::setrlimit(RLIMIT_FSIZE, &limit);
             std::signal(SIGXFSZ, SIG_DFL);
         },
         "write "},
    };
    for (const auto& c : cases) {
        fs::remove_all(home.keyFolder());
        fs::create_directories(folder);
        const std::string old = "OLD-CONTENT-OF-DATA.CFG";
        std::ofstream(dataFile(), std::ios::trunc) << old;

        app::TicketVault s(folder);
        fill(s);
        // The device key exists before anything breaks.
        ASSERT_TRUE(s.SaveTickets()) << c.name;
        std::ofstream(dataFile(), std::ios::trunc) << old;
        c.breakIt(home.root());
        auto saved = s.SaveTickets();
        c.repair();

        ASSERT_FALSE(saved.has_value()) << c.name;
        EXPECT_TRUE(saved.error().Text().starts_with(c.prefix)) << c.name << ": " << saved.error().Text();
        EXPECT_EQ(ReadWholeFile(dataFile()), old) << c.name;
        EXPECT_EQ(entriesIn(folder), 1u) << c.name;
        EXPECT_EQ(s.ticketCount(), 1u) << c.name;  // the change stays in memory
    }
}

TEST_F(TicketFileTest, FailedRenameRemovesTheNewFile)
{
    // A data.cfg that is a non-empty folder cannot be replaced by a file.
    fs::create_directories(dataFile() / "inside");
    app::TicketVault s(folder);
    fill(s);
    auto saved = s.SaveTickets();
    ASSERT_FALSE(saved.has_value());
    EXPECT_TRUE(saved.error().Text().starts_with("rename ")) << saved.error().Text();
    EXPECT_TRUE(fs::is_directory(dataFile() / "inside"));
    EXPECT_EQ(entriesIn(folder), 1u);
}

// Two saves racing: the one that started later holds the newer store, so
// its text must be the one left in data.cfg. The older save is held just
// before its rename while the store changes and the newer save starts; the
// newer one must wait for it rather than be overwritten by it. (That saves
// exclude each other at all is shown with a fast rival, the wipe, below.)
TEST_F(TicketFileTest, OverlappingSavesLeaveTheNewestStore)
{
    app::TicketVault s(folder);
    fill(s);
    HeldSave older(s);

    s.Change([](store::UserData& data) {
        data.Period = 30;
        data.Tickets.push_back(data.Tickets[0]);
    });
    std::jthread newer([&s] {
        auto saved = s.SaveTickets();
        EXPECT_TRUE(saved.has_value()) << saved.error().Text();
    });
    older.Release();
    newer.join();

    const auto back = reopened();
    EXPECT_EQ(back.Period, 30);
    EXPECT_EQ(back.Tickets.size(), 2u);
}

// What a killed save leaves beside data.cfg goes at the next start; nothing
// else in the folder is touched.
TEST_F(TicketFileTest, LeftoversOfKilledSavesAreRemovedAtStart)
{
    app::TicketVault s(folder);
    fill(s);
    ASSERT_TRUE(s.SaveTickets());
    const std::vector<std::string> leftovers = {"data.cfg.a1B2c3", "data.cfg.ZZZZZZ"};
    const std::vector<std::string> kept = {"data.cfg", "settings.cfg", "data.cfg.bak", "data.cfg.a1B2c3d",
                                           "data.cfg.a1-2c3", "other.cfg.a1B2c3"};
    for (const auto& name : leftovers) {
        std::ofstream(folder / name) << "partial";
    }
    for (const auto& name : kept) {
        if (!fs::exists(folder / name)) {
            std::ofstream(folder / name) << "keep";
        }
    }
    s.removeSaveLeftovers();
    for (const auto& name : leftovers) {
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    }
    for (const auto& name : kept) {
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    }
    EXPECT_EQ(reopened().Tickets.size(), 1u);
}

TEST_F(TicketFileTest, UnusableDataFolderIsAnError)
{
    // The data folder's parent is a file, so the folder cannot be made.
    std::ofstream(root / "config") << "not a folder";
    app::TicketVault s(folder);
    fill(s);
    auto data = s.getData();
    ASSERT_FALSE(data.has_value());
    EXPECT_FALSE(data.error().Text().empty());
    auto saved = s.SaveTickets();
    ASSERT_FALSE(saved.has_value());
    EXPECT_FALSE(saved.error().Text().empty());
    EXPECT_EQ(ReadWholeFile(root / "config"), "not a folder");
}

// A user's profile folder is often named in the user's own script; the error
// text carries its name unchanged in UTF-8.
TEST_F(TicketFileTest, ErrorTextNamesAFolderOutsideAscii)
{
    std::ofstream(root / "Профиль") << "not a folder";
    app::TicketVault s(root / "Профиль" / "Данные");
    auto data = s.getData();
    ASSERT_FALSE(data.has_value());
    const std::string folderText = root.native() + "/Профиль/Данные";
    EXPECT_TRUE(data.error().Text().starts_with("mkdir " + folderText + ": ")) << data.error().Text();
}

}  // namespace

TEST_F(TicketFileTest, WipeWaitsForASaveHeldAtItsRename)
{
    app::TicketVault s(folder);
    fill(s);
    // The save has encrypted the full store and is about to put it in place
    // when the tenth wrong PIN empties the list and the file.
    HeldSave save(s);
    s.Change([](store::UserData& data) { data.Tickets.clear(); });
    auto wipe = std::async(std::launch::async, [&s] { return s.wipeTicketFile(); });
    EXPECT_EQ(wipe.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "the wipe did not wait for the save under way";
    save.Release();
    auto wiped = wipe.get();
    ASSERT_TRUE(wiped.has_value()) << wiped.error().Text();
    EXPECT_EQ(fs::file_size(dataFile()), 0u) << "the held save put the full store back";
}
