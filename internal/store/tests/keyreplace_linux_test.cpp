#include <filesystem>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "store/ticket.h"
#include "tests/support/datahome.h"
#include "tests/support/envguard.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using testsupport::ReadWholeFile;

const Bytes kPlain{'{', '}'};
const Bytes kEntropy(32, 0x42);

// The key file only: a keyring of the machine running the tests stays out.
class KeyReplaceTest : public ::testing::Test {
protected:
    testsupport::ScopedDataHome home;

    testsupport::ScopedEnv keyStore{"VESTREL_KEY_STORE", "file"};

    fs::path pendingFile() const { return home.keyFolder() / "device.key.new"; }

    Bytes protect()
    {
        auto block = store::protectData(kPlain, kEntropy);
        EXPECT_TRUE(block.has_value()) << block.error().Text();
        return block.value_or(Bytes{});
    }

    Bytes protectWith(const store::DeviceKeyReplacement& replacement)
    {
        auto block = replacement.Protect(kPlain, kEntropy);
        EXPECT_TRUE(block.has_value()) << block.error().Text();
        return block.value_or(Bytes{});
    }

    static bool opens(const Bytes& block) { return store::unprotectData(block, kEntropy).has_value(); }
};

// Until Finish both keys open their blocks; after it only the new one does,
// and only the key file is left.
TEST_F(KeyReplaceTest, OldBlocksStopOpeningOnceTheReplacementIsFinished)
{
    const Bytes before = protect();
    auto replacement = store::DeviceKeyReplacement::Begin();
    ASSERT_TRUE(replacement.has_value()) << replacement.error().Text();
    const Bytes after = protectWith(*replacement);
    EXPECT_TRUE(opens(before));
    EXPECT_TRUE(opens(after));

    ASSERT_TRUE(replacement->Finish());
    EXPECT_FALSE(opens(before));
    EXPECT_TRUE(opens(after));
    EXPECT_FALSE(fs::exists(pendingFile()));
    // New saves go on with the new key.
    EXPECT_TRUE(opens(protect()));
    EXPECT_FALSE(opens(before));
}

// A process that died between putting the new block in place and Finish: the
// new block still opens, and opening it ends the replacement.
TEST_F(KeyReplaceTest, ReplacementCutShortIsFinishedByOpeningTheNewBlock)
{
    const Bytes before = protect();
    const Bytes oldKey = ReadWholeFile<Bytes>(home.keyFile());
    Bytes after;
    {
        auto replacement = store::DeviceKeyReplacement::Begin();
        ASSERT_TRUE(replacement.has_value()) << replacement.error().Text();
        after = protectWith(*replacement);
    }
    ASSERT_TRUE(fs::exists(pendingFile()));
    EXPECT_EQ(ReadWholeFile<Bytes>(home.keyFile()), oldKey);

    EXPECT_TRUE(opens(after));
    EXPECT_FALSE(fs::exists(pendingFile()));
    EXPECT_NE(ReadWholeFile<Bytes>(home.keyFile()), oldKey);
    EXPECT_FALSE(opens(before));
}

// A replacement given up before its block was placed leaves the old key in
// force: the old block opens, new saves use the old key.
TEST_F(KeyReplaceTest, AbandonedReplacementKeepsTheOldKey)
{
    const Bytes before = protect();
    const Bytes oldKey = ReadWholeFile<Bytes>(home.keyFile());
    {
        auto replacement = store::DeviceKeyReplacement::Begin();
        ASSERT_TRUE(replacement.has_value()) << replacement.error().Text();
    }
    EXPECT_TRUE(opens(before));
    const Bytes next = protect();
    EXPECT_TRUE(opens(next));
    EXPECT_EQ(ReadWholeFile<Bytes>(home.keyFile()), oldKey);
}

// After the wipe no key is left: old blocks stay shut, the next save makes
// a new key.
TEST_F(KeyReplaceTest, ForgottenKeyShutsOldBlocks)
{
    const Bytes before = protect();
    {
        auto replacement = store::DeviceKeyReplacement::Begin();
        ASSERT_TRUE(replacement.has_value());
    }
    ASSERT_TRUE(store::forgetDeviceKey());
    EXPECT_FALSE(fs::exists(home.keyFile()));
    EXPECT_FALSE(fs::exists(pendingFile()));
    auto refused = store::unprotectData(before, kEntropy);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().Is(store::ErrDeviceKeyUnavailable)) << refused.error().Text();
    EXPECT_FALSE(refused.error().Is(store::ErrProtectInvalidData));

    EXPECT_TRUE(opens(protect()));
    EXPECT_FALSE(opens(before));
}

}  // namespace
