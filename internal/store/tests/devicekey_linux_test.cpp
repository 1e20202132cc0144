/*
 * Runs loadOrCreateDeviceKey with link functions that fail with a chosen errno, to pin down how a
 * device key gets into place when hard links can't be made. EPERM and EOPNOTSUPP must still end in
 * a key file, a key already at the target must be kept, and EACCES must come back as an error with
 * no file left. The fixture gives each test its own data folder and a zeroed call counter, which
 * the link functions raise.
 */
#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "store/devicekey_linux.h"
#include "store/ticket.h"
#include "tests/support/datahome.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using testsupport::ReadWholeFile;

Bytes bytesOf(const store::DeviceKey& key) { return Bytes(key.bytes.begin(), key.bytes.end()); }

std::size_t entriesIn(const fs::path& folder)
{
    // The iterator throws when the folder is missing, so a count of 0 also shows that the folder
    // exists.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Stand-ins for link(2) on file systems without hard links. They count their
// calls, so a test sees whether a key was created or read.
std::atomic<int> linkCalls{0};

int linkNotPermitted(const char*, const char*)
{
    ++linkCalls;
    errno = EPERM;
    return -1;
}

int linkNotSupported(const char*, const char*)
{
    ++linkCalls;
    errno = EOPNOTSUPP;
    return -1;
}

int linkDenied(const char*, const char*)
{
    ++linkCalls;
    errno = EACCES;
    return -1;
}

// Another save wins the race: its key appears at the target just before
// this save, without hard links, tries to put its own there.
const Bytes kRivalKey(store::kDeviceKeyLen, 0x5a);

int rivalWinsThenNoLink(const char*, const char* to)
{
    ++linkCalls;
    // O_EXCL creates the file only if nothing is there yet, so a key already in place is never
    // overwritten.
    const int fd = ::open(to, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        (void)::write(fd, kRivalKey.data(), kRivalKey.size());
        ::close(fd);
    }
    // Set last, since the calls above may change errno and the caller must see EPERM.
    errno = EPERM;
    return -1;
}

class DeviceKeyTest : public ::testing::Test {
protected:
    DeviceKeyTest() { linkCalls = 0; }

    testsupport::ScopedDataHome home;
};

TEST_F(DeviceKeyTest, WithoutHardLinksTheKeyIsCreatedOnceAndProtects)
{
    const struct {
        const char* name;
        store::LinkFile link;
    } cases[] = {
        {"EPERM", linkNotPermitted},
        {"EOPNOTSUPP", linkNotSupported},
    };
    const Bytes plain{'{', '}'};
    const Bytes entropy(32, 0x42);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would find the first one's key and never call its link
        // function.
        fs::remove_all(home.keyFolder());
        linkCalls = 0;

        store::DeviceKey made;
        auto created = store::loadOrCreateDeviceKey(made, c.link);
        ASSERT_TRUE(created.has_value()) << created.error().Text();
        EXPECT_EQ(linkCalls, 1);
        EXPECT_EQ(ReadWholeFile<Bytes>(home.keyFile()), bytesOf(made));
        struct stat st {};
        ASSERT_EQ(::stat(home.keyFile().c_str(), &st), 0);
        // The mask drops the file type but keeps the setuid, setgid and sticky bits, so the mode
        // must be exactly 0600.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(entriesIn(home.keyFolder()), 1u);  // no temporary file left

        // The next save reads the key instead of making another.
        store::DeviceKey again;
        ASSERT_TRUE(store::loadOrCreateDeviceKey(again, c.link).has_value());
        // Still 1 from the first call: a second creation would have raised it to 2.
        EXPECT_EQ(linkCalls, 1);
        EXPECT_EQ(bytesOf(again), bytesOf(made));

        // Blocks made with this key still tell a wrong PIN from damage.
        auto block = store::protectData(plain, entropy);
        ASSERT_TRUE(block.has_value()) << block.error().Text();
        auto back = store::unprotectData(*block, entropy);
        ASSERT_TRUE(back.has_value()) << back.error().Text();
        EXPECT_EQ(*back, plain);

        Bytes wrongEntropy = entropy;
        // One flipped bit, 0x42 to 0x43, is enough to count as a wrong PIN.
        wrongEntropy[0] ^= 1;
        auto wrong = store::unprotectData(*block, wrongEntropy);
        ASSERT_FALSE(wrong.has_value());
        EXPECT_TRUE(wrong.error().Is(store::ErrProtectInvalidData)) << wrong.error().Text();

        Bytes damaged = *block;
        damaged[damaged.size() / 2] ^= 1;
        auto broken = store::unprotectData(damaged, entropy);
        ASSERT_FALSE(broken.has_value());
        EXPECT_FALSE(broken.error().Is(store::ErrProtectInvalidData)) << broken.error().Text();
    }
}

TEST_F(DeviceKeyTest, WithoutHardLinksTheFirstKeyInPlaceWins)
{
    store::DeviceKey key;
    auto loaded = store::loadOrCreateDeviceKey(key, rivalWinsThenNoLink);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().Text();
    // The caller must get the key on disk, not the one it generated, or its blocks could not be
    // opened later.
    EXPECT_EQ(bytesOf(key), kRivalKey);
    EXPECT_EQ(ReadWholeFile<Bytes>(home.keyFile()), kRivalKey);
    EXPECT_EQ(entriesIn(home.keyFolder()), 1u);
}

TEST_F(DeviceKeyTest, OtherLinkFailuresAreReported)
{
    store::DeviceKey key;
    auto loaded = store::loadOrCreateDeviceKey(key, linkDenied);
    ASSERT_FALSE(loaded.has_value());
    EXPECT_NE(loaded.error().Text().find("device.key"), std::string::npos) << loaded.error().Text();
    EXPECT_FALSE(fs::exists(home.keyFile()));
    EXPECT_EQ(entriesIn(home.keyFolder()), 0u);
}

}  // namespace
