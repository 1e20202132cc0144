#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "store/ticket.h"
#include "tests/support/datahome.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

Bytes bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

const Bytes kPlain = bytes(R"({"Period":0,"Tickets":null})");
const Bytes kEntropy(32, 0x42);

Bytes readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const Bytes& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

unsigned modeOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

class ProtectTest : public ::testing::Test {
protected:
    testsupport::ScopedDataHome home;

    Bytes protect(const Bytes& plain = kPlain)
    {
        auto block = store::protectData(plain, kEntropy);
        EXPECT_TRUE(block.has_value()) << block.error().Text();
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

    const Bytes key = readFile(home.keyFile());
    protect();
    EXPECT_EQ(readFile(home.keyFile()), key);
}

TEST_F(ProtectTest, UnprotectNeverCreatesAKey)
{
    const Bytes block = protect();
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
    writeFile(home.keyFile(), Bytes(32, 0x17));

    auto plain = store::unprotectData(block, kEntropy);
    ASSERT_FALSE(plain.has_value());
    EXPECT_FALSE(plain.error().Is(store::ErrProtectInvalidData));
    EXPECT_NE(plain.error().Text().find("another user or device"), std::string::npos) << plain.error().Text();
}

TEST_F(ProtectTest, DamagedBlocksAreNotAWrongEntropy)
{
    const Bytes good = protect();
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
        {"nonce", [](Bytes& b) { b[14] ^= 1; }},
        {"ciphertext", [](Bytes& b) { b[30] ^= 0x80; }},
        {"gcm tag", [](Bytes& b) { b[b.size() - 33] ^= 1; }},
        {"block mac", [](Bytes& b) { b.back() ^= 1; }},
        {"extra byte", [](Bytes& b) { b.push_back(0); }},
    };
    for (const auto& c : cases) {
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
    const Bytes shortKey(31, 0x01);
    writeFile(home.keyFile(), shortKey);

    auto again = store::protectData(kPlain, kEntropy);
    ASSERT_FALSE(again.has_value());
    EXPECT_NE(again.error().Text().find("device.key"), std::string::npos) << again.error().Text();
    auto plain = store::unprotectData(block, kEntropy);
    ASSERT_FALSE(plain.has_value());
    EXPECT_FALSE(plain.error().Is(store::ErrProtectInvalidData));
    EXPECT_EQ(readFile(home.keyFile()), shortKey);
}

TEST_F(ProtectTest, KeyFolderThatCannotBeMadeFailsTheProtection)
{
    writeFile(home.keyFolder(), bytes("a file where the folder belongs"));
    auto block = store::protectData(kPlain, kEntropy);
    ASSERT_FALSE(block.has_value());
    EXPECT_FALSE(block.error().Text().empty());
}

TEST_F(ProtectTest, RelativeDataHomeIsIgnored)
{
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    ::setenv("HOME", home.root().c_str(), 1);
    ::setenv("XDG_DATA_HOME", "relative/share", 1);

    protect();
    const bool inHome = fs::exists(home.root() / ".local/share/vestrel-2fa-desktop/device.key");

    if (oldHome != nullptr) {
        ::setenv("HOME", savedHome.c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
    EXPECT_TRUE(inHome);
    EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(ProtectTest, RacingFirstSavesShareOneKey)
{
    constexpr int kThreads = 8;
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
    for (const auto& block : blocks) {
        ASSERT_FALSE(block.empty());
        auto plain = store::unprotectData(block, kEntropy);
        ASSERT_TRUE(plain.has_value()) << plain.error().Text();
        EXPECT_EQ(*plain, kPlain);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(home.keyFolder()), fs::directory_iterator()), 1);
}

}  // namespace
