/*
 * Tests protectData() and unprotectData() with the device key kept in a file under a test data
 * folder. The central rule is that ErrProtectInvalidData means a wrong entropy and nothing else: a
 * damaged block, a missing key or another device's key must fail with a different error.
 * ProtectTest supplies the data folder and a protect() helper, and FirstFormatTest adds a fixed
 * key so that a stored block of the first format can be opened. Several tests change or compare
 * bytes at fixed offsets, so they depend on the block layout.
 */
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "store/ticket.h"
#include "tests/support/datahome.h"
#include "tests/support/envguard.h"
#include "tests/support/files.h"
#include "tests/support/fixedkey.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using testsupport::ReadWholeFile;

Bytes bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

const Bytes kPlain = bytes(R"({"Period":0,"Tickets":null})");
const Bytes kEntropy(32, 0x42);

void writeFile(const fs::path& path, const Bytes& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

unsigned modeOf(const fs::path& path)
{
    struct stat st {};
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a failed
    // stat() the zeroed struct gives mode 0. The mask drops the file type bits: 0100600 becomes
    // 0600.
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

class ProtectTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each test gets a data home of its
    // own.
    testsupport::ScopedDataHome home;

    Bytes protect(const Bytes& plain = kPlain)
    {
        auto block = store::protectData(plain, kEntropy);
        EXPECT_TRUE(block.has_value()) << block.error().Text();
        // After a failure the test goes on with an empty block, so tests that index into the
        // result check its size or contents themselves where that matters.
        return block.value_or(Bytes{});
    }
};

TEST_F(ProtectTest, RoundTripNeedsTheSameEntropy)
{
    const Bytes block = protect();
    auto plain = store::unprotectData(block, kEntropy);
    ASSERT_TRUE(plain.has_value()) << plain.error().Text();
    EXPECT_EQ(*plain, kPlain);

    Bytes other = kEntropy;
    // One flipped bit in the last byte (0x42 becomes 0x43) must be enough.
    other.back() ^= 1;
    auto wrong = store::unprotectData(block, other);
    ASSERT_FALSE(wrong.has_value());
    EXPECT_TRUE(wrong.error().Is(store::ErrProtectInvalidData));
    EXPECT_NE(wrong.error().Text().find("The data is invalid"), std::string::npos);

    // A fresh nonce for every block: the same input never gives the same block.
    EXPECT_NE(protect(), block);
}

TEST_F(ProtectTest, KeyFileIsPrivateAndKept)
{
    protect();
    ASSERT_TRUE(fs::is_regular_file(home.keyFile()));
    EXPECT_EQ(fs::file_size(home.keyFile()), 32u);
    EXPECT_EQ(modeOf(home.keyFile()), 0600u);
    EXPECT_EQ(modeOf(home.keyFolder()), 0700u);
    // Only the key is left in the folder, no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.keyFolder()), fs::directory_iterator()), 1);

    // The second save has to reuse the key; a new one would make the blocks saved before
    // unreadable.
    const Bytes key = ReadWholeFile<Bytes>(home.keyFile());
    protect();
    EXPECT_EQ(ReadWholeFile<Bytes>(home.keyFile()), key);
}

TEST_F(ProtectTest, UnprotectNeverCreatesAKey)
{
    const Bytes block = protect();
    // With the key gone the block is lost for good. Creating a key while opening would hide that,
    // so the folder must still be missing afterwards.
    fs::remove_all(home.keyFolder());

    auto plain = store::unprotectData(block, kEntropy);
    ASSERT_FALSE(plain.has_value());
    EXPECT_FALSE(plain.error().Is(store::ErrProtectInvalidData));
    EXPECT_NE(plain.error().Text().find("device.key"), std::string::npos) << plain.error().Text();
    EXPECT_FALSE(fs::exists(home.keyFolder()));
}

TEST_F(ProtectTest, BlockOfAnotherDeviceKeyIsNotAWrongEntropy)
{
    const Bytes block = protect();
    // 32 bytes is the size of a real key, so the size check passes and the mismatch has to be
    // found from the block.
    writeFile(home.keyFile(), Bytes(32, 0x17));

    auto plain = store::unprotectData(block, kEntropy);
    ASSERT_FALSE(plain.has_value());
    EXPECT_FALSE(plain.error().Is(store::ErrProtectInvalidData));
    EXPECT_NE(plain.error().Text().find("another user or device"), std::string::npos) << plain.error().Text();
}

TEST_F(ProtectTest, DamagedBlocksAreNotAWrongEntropy)
{
    const Bytes good = protect();
    // Offsets used here: version at 4, storage kind at 5, key id at 6 to 13, stretch cost at 14 to
    // 16, salt at 17 to 32, then the nonce from 33. The block mac fills the last 32 bytes, so size
    // - 33 is the last byte of the gcm tag. The flip at 14 turns a cost of 10 into 11, which is
    // still plausible, while 40 must be refused as out of range.
    const struct {
        const char* name;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"shorter than a header", [](Bytes& b) { b.resize(10); }},
        {"last byte cut", [](Bytes& b) { b.pop_back(); }},
        {"magic", [](Bytes& b) { b[0] ^= 1; }},
        {"version", [](Bytes& b) { b[4] = 9; }},
        {"storage kind", [](Bytes& b) { b[5] = 2; }},
        {"key id", [](Bytes& b) { b[6] ^= 1; }},
        {"stretch cost", [](Bytes& b) { b[14] ^= 1; }},
        {"stretch cost beyond the limits", [](Bytes& b) { b[14] = 40; }},
        {"stretch salt", [](Bytes& b) { b[20] ^= 1; }},
        {"nonce", [](Bytes& b) { b[33] ^= 1; }},
        {"ciphertext", [](Bytes& b) { b[46] ^= 0x80; }},
        {"gcm tag", [](Bytes& b) { b[b.size() - 33] ^= 1; }},
        {"block mac", [](Bytes& b) { b.back() ^= 1; }},
        {"extra byte", [](Bytes& b) { b.push_back(0); }},
    };
    for (const auto& c : cases) {
        // A new copy for each case, so that the damages do not add up.
        Bytes block = good;
        c.damage(block);
        auto plain = store::unprotectData(block, kEntropy);
        ASSERT_FALSE(plain.has_value()) << c.name;
        EXPECT_FALSE(plain.error().Is(store::ErrProtectInvalidData)) << c.name << ": " << plain.error().Text();
    }
}

TEST_F(ProtectTest, KeyFileOfTheWrongSizeIsRefusedAndKept)
{
    const Bytes block = protect();
    // One byte short of a key. Neither call may replace the file, since overwriting it would
    // destroy whatever could still be recovered from it.
    const Bytes shortKey(31, 0x01);
    writeFile(home.keyFile(), shortKey);

    auto again = store::protectData(kPlain, kEntropy);
    ASSERT_FALSE(again.has_value());
    EXPECT_NE(again.error().Text().find("device.key"), std::string::npos) << again.error().Text();
    auto plain = store::unprotectData(block, kEntropy);
    ASSERT_FALSE(plain.has_value());
    EXPECT_FALSE(plain.error().Is(store::ErrProtectInvalidData));
    EXPECT_EQ(ReadWholeFile<Bytes>(home.keyFile()), shortKey);
}

TEST_F(ProtectTest, KeyFolderThatCannotBeMadeFailsTheProtection)
{
    // A plain file at the folder's path makes creating the folder fail whatever the user's rights,
    // even for root.
    writeFile(home.keyFolder(), bytes("a file where the folder belongs"));
    auto block = store::protectData(kPlain, kEntropy);
    ASSERT_FALSE(block.has_value());
    EXPECT_FALSE(block.error().Text().empty());
}

TEST_F(ProtectTest, RelativeDataHomeIsIgnored)
{
    {
        // The XDG rules say a relative XDG_DATA_HOME is to be ignored, which leaves .local/share
        // under HOME. The inner scope restores both variables before the checks.
        testsupport::ScopedEnv userHome("HOME", home.root().native());
        testsupport::ScopedEnv dataHome("XDG_DATA_HOME", "relative/share");
        protect();
    }
    EXPECT_TRUE(fs::exists(home.root() / ".local/share/vestrel-2fa-desktop/device.key"));
    EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(ProtectTest, RacingFirstSavesShareOneKey)
{
    constexpr int kThreads = 8;
    // Sized up front: each thread writes just its own element, so no lock is needed. The jthreads
    // join at the end of the inner scope, before the blocks are read.
    std::vector<Bytes> blocks(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&blocks, i] {
                auto block = store::protectData(kPlain, kEntropy);
                if (block) {
                    blocks[i] = *block;
                }
            });
        }
    }
    // Had two threads each kept a key of their own, the blocks made with the overwritten key would
    // fail to open here.
    for (const auto& block : blocks) {
        ASSERT_FALSE(block.empty());
        auto plain = store::unprotectData(block, kEntropy);
        ASSERT_TRUE(plain.has_value()) << plain.error().Text();
        EXPECT_EQ(*plain, kPlain);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(home.keyFolder()), fs::directory_iterator()), 1);
}

// Every new block carries the stretch cost it was made with and a salt of
// its own; a block opens whatever cost new blocks get meanwhile.
TEST_F(ProtectTest, StretchCostAndSaltLiveInEachBlock)
{
    const Bytes quick = protect();
    // Guards the iterator ranges below, which reach up to offset 33.
    ASSERT_GE(quick.size(), 33u);
    EXPECT_EQ(quick[4], 2);
    EXPECT_EQ(Bytes(quick.begin() + 14, quick.begin() + 17), (Bytes{10, 8, 1}));

    // The default cost is 48 times the work of the test cost: logN 14 instead of 10 gives 16
    // times, p 3 instead of 1 gives 3 times. The setting is process-wide, so it goes back right
    // after the one slow block, before an ASSERT can leave the test.
    store::SetPinStretch(store::PinStretch{});
    const Bytes shipped = protect();
    store::SetPinStretch(store::PinStretch{.logN = 10, .r = 8, .p = 1});
    EXPECT_EQ(Bytes(shipped.begin() + 14, shipped.begin() + 17), (Bytes{14, 8, 3}));
    EXPECT_NE(Bytes(shipped.begin() + 17, shipped.begin() + 33), Bytes(quick.begin() + 17, quick.begin() + 33));
    for (const Bytes* block : {&quick, &shipped}) {
        auto plain = store::unprotectData(*block, kEntropy);
        ASSERT_TRUE(plain.has_value()) << plain.error().Text();
        EXPECT_EQ(*plain, kPlain);
    }
}

// The device key of the fixtures below, as the key file holds it.
class FirstFormatTest : public ProtectTest {
protected:
    void SetUp() override
    {
        fs::create_directories(home.keyFolder());
        const auto key = testsupport::FixedDeviceKeyBytes();
        writeFile(home.keyFile(), Bytes(key.begin(), key.end()));
    }

    // As a member it is set before SetUp() runs and restored before `home`, which belongs to the
    // base class, is destroyed.
    testsupport::ScopedEnv keyStore{"VESTREL_KEY_STORE", "file"};

    // Made by the first format (no stretching) from the fixed key, entropy
    // 32 x 0x42 and the nonce 00..0b.
    static Bytes firstFormatBlock()
    {
        static constexpr std::string_view kHex =
            "56544b5001011745584f788f6b04000102030405060708090a0bc346f598db24545c758c9a8d8886f49155c9e2ac3f"
            "f60d91099b83b8ebee8076bfeb76d2e96d6a8ce188c23111a48987470188c85e61f3ba13049a0161109caaea0121bc"
            "d47428b0a27718";
        Bytes out;
        for (std::size_t i = 0; i < kHex.size(); i += 2) {
            out.push_back(static_cast<unsigned char>(std::stoi(std::string(kHex.substr(i, 2)), nullptr, 16)));
        }
        return out;
    }
};

// Files written before the stretching keep opening, a wrong entropy is still
// told from a damaged block, and the next save writes the new format.
TEST_F(FirstFormatTest, OpensAndTheNextSaveWritesTheNewFormat)
{
    const Bytes old = firstFormatBlock();
    auto plain = store::unprotectData(old, kEntropy);
    ASSERT_TRUE(plain.has_value()) << plain.error().Text();
    EXPECT_EQ(*plain, kPlain);

    Bytes other = kEntropy;
    other[0] ^= 1;
    auto wrong = store::unprotectData(old, other);
    ASSERT_FALSE(wrong.has_value());
    EXPECT_TRUE(wrong.error().Is(store::ErrProtectInvalidData));

    const Bytes saved = protect(*plain);
    EXPECT_EQ(saved[4], 2);
    // The key id sits at offsets 6 to 13 in both formats, so the two can be compared directly.
    EXPECT_EQ(Bytes(saved.begin() + 6, saved.begin() + 14), Bytes(old.begin() + 6, old.begin() + 14))
        << "the same device key";
    auto back = store::unprotectData(saved, kEntropy);
    ASSERT_TRUE(back.has_value()) << back.error().Text();
    EXPECT_EQ(*back, kPlain);
}

}  // namespace
