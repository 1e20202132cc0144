// A save that runs out of space: the disk (here the file size limit, which
// fails writes exactly like a full disk does, with a different errno) fills
// up mid-write. The save must report the error, data.cfg must still hold
// the store of the last good save, and nothing may be left beside it.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/core/ticketVault.h"
#include "app/core/shared.h"
#include "savestores.h"
#include "tests/support/files.h"
#include "tests/support/fixedkey.h"
#include "tests/support/storefile.h"

namespace {

namespace fs = std::filesystem;
using reliability::kPin;

// Lowers the file size limit while it lives. SIGXFSZ would kill the process;
// ignored, the write fails with EFBIG instead, as a full disk fails it with
// ENOSPC.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

class DiskFull : public ::testing::Test {
protected:
    void SetUp() override
    {
        svc.UsePin(std::string(kPin));
        setStore(3);
        ASSERT_TRUE(svc.SaveTickets());
        // The big store's file is what the limit cuts short.
        setStore(499);
        const auto json = svc.Read([](const store::UserData& data) { return testsupport::StoreJSON(data); });
        auto text = testsupport::FileText(json.dump(), kPin, app::salt);
        ASSERT_TRUE(text);
        bigSize = text->size();
    }

    void setStore(std::int64_t k)
    {
        svc.Change([k](store::UserData& data) { reliability::fillStore(data, k); });
    }

    // The store data.cfg holds now, as text.
    std::string fileStore()
    {
        store::Service s;
        auto opened = s.DecryptData(kPin, app::salt, testsupport::ReadWholeFile(folder / "data.cfg"));
        EXPECT_TRUE(opened) << opened.error().Text();
        return testsupport::StoreJSON(s).dump();
    }

    std::vector<std::string> filesInFolder()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    testsupport::FixedDeviceKey key;
    fs::path folder = key.root() / "data";
    app::TicketVault svc{folder};
    std::size_t bigSize = 0;
};

TEST_F(DiskFull, FailedWriteKeepsTheOldFileAndReportsTheError)
{
    const std::string before = fileStore();
    ASSERT_EQ(before, reliability::expectedText(3));
    ASSERT_GT(bigSize, 8192u);
    // No room at all, room for a few bytes, for half, for all but the last.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{4096}, rlim_t(bigSize / 2), rlim_t(bigSize - 1)}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        global::Status saved;
        {
            FileSizeLimit full(limit);
            saved = svc.SaveTickets();
        }
        ASSERT_FALSE(saved.has_value());
        EXPECT_NE(saved.error().Text().find("File too large"), std::string::npos) << saved.error().Text();
        EXPECT_EQ(fileStore(), before);
        EXPECT_EQ(filesInFolder(), std::vector<std::string>{"data.cfg"});
    }
    // With room again the same store saves, and the file holds it.
    ASSERT_TRUE(svc.SaveTickets());
    EXPECT_EQ(fileStore(), reliability::expectedText(499));
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"data.cfg"});
}

}  // namespace
