// The device key in a real Secret Service: a private session bus with a
// gnome-keyring daemon, started by the test itself.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "keyringsession.h"
#include "store/keyring_linux.h"
#include "store/ticket.h"
#include "tests/support/datahome.h"
#include "tests/support/envguard.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

const Bytes kPlain{'{', '"', 'P', '"', ':', '0', '}'};
const Bytes kEntropy(32, 0x42);

// The key storage kind a block names in its header.
constexpr std::size_t kKindAt = 5;
constexpr unsigned char kKindFile = 1;
constexpr unsigned char kKindKeyring = 2;

class BusEnvironment : public ::testing::Environment {
public:
    void SetUp() override { bus_ = std::make_unique<storetest::PrivateSessionBus>(); }
    void TearDown() override { bus_.reset(); }

private:
    std::unique_ptr<storetest::PrivateSessionBus> bus_;
};

::testing::Environment* const busEnvironment = ::testing::AddGlobalTestEnvironment(new BusEnvironment);

class KeyringTest : public ::testing::Test {
protected:
    testsupport::ScopedDataHome home;
    storetest::KeyringSession session;

    void SetUp() override { ASSERT_TRUE(session.ready()) << "dbus-daemon or gnome-keyring-daemon did not start"; }

    // A block of the key file, made while the key store is forced to it.
    Bytes protectWithKeyFile()
    {
        testsupport::ScopedEnv keyFile("VESTREL_KEY_STORE", "file");
        return protect();
    }

    Bytes protect()
    {
        auto block = store::protectData(kPlain, kEntropy);
        EXPECT_TRUE(block.has_value()) << block.error().Text();
        return block.value_or(Bytes(kKindAt + 1, 0));
    }

    // Opens `block` with the right entropy and with a wrong one.
    void expectOpens(const Bytes& block)
    {
        auto plain = store::unprotectData(block, kEntropy);
        ASSERT_TRUE(plain.has_value()) << plain.error().Text();
        EXPECT_EQ(*plain, kPlain);
        Bytes wrong = kEntropy;
        wrong[3] ^= 1;
        auto refused = store::unprotectData(block, wrong);
        ASSERT_FALSE(refused.has_value());
        EXPECT_TRUE(refused.error().Is(store::ErrProtectInvalidData)) << refused.error().Text();
    }

    // A failure that is neither success nor a wrong PIN, and that left the
    // key file alone.
    void expectRefused(const Bytes& block, const global::Error& cause, bool keyFile)
    {
        auto plain = store::unprotectData(block, kEntropy);
        ASSERT_FALSE(plain.has_value());
        EXPECT_TRUE(plain.error().Is(cause)) << plain.error().Text();
        // What the PIN page tells from a wrong PIN, and never counts.
        EXPECT_TRUE(plain.error().Is(store::ErrDeviceKeyUnavailable)) << plain.error().Text();
        EXPECT_FALSE(plain.error().Is(store::ErrProtectInvalidData));
        EXPECT_EQ(fs::exists(home.keyFile()), keyFile);
    }
};

TEST_F(KeyringTest, NewKeyLivesInTheKeyringAndSurvivesARestart)
{
    const Bytes block = protect();
    EXPECT_EQ(block[kKindAt], kKindKeyring);
    EXPECT_FALSE(fs::exists(home.keyFile()));
    EXPECT_EQ(session.deviceKeyItems(), 1);

    // The next save uses the same key rather than another.
    const Bytes again = protect();
    EXPECT_EQ(again[kKindAt], kKindKeyring);
    EXPECT_EQ(session.deviceKeyItems(), 1);

    session.stopKeyring();
    ASSERT_TRUE(session.startKeyring());
    expectOpens(block);
    expectOpens(again);
    EXPECT_FALSE(fs::exists(home.keyFile()));
}

TEST_F(KeyringTest, KeyFileIsMovedIntoTheKeyring)
{
    const Bytes fileBlock = protectWithKeyFile();
    EXPECT_EQ(fileBlock[kKindAt], kKindFile);
    ASSERT_TRUE(fs::exists(home.keyFile()));
    EXPECT_EQ(session.deviceKeyItems(), 0);

    // Opening the old data moves its key; the file goes once the keyring
    // gives the key back.
    expectOpens(fileBlock);
    EXPECT_FALSE(fs::exists(home.keyFile()));
    EXPECT_EQ(session.deviceKeyItems(), 1);

    // New saves are keyring blocks of the same key; the old one still opens.
    const Bytes keyringBlock = protect();
    EXPECT_EQ(keyringBlock[kKindAt], kKindKeyring);
    EXPECT_TRUE(std::equal(fileBlock.begin() + kKindAt + 1, fileBlock.begin() + kKindAt + 9,
                           keyringBlock.begin() + kKindAt + 1))
        << "the moved key has another identifier";
    expectOpens(keyringBlock);
    expectOpens(fileBlock);
    EXPECT_EQ(session.deviceKeyItems(), 1);
}

TEST_F(KeyringTest, FirstSaveMovesTheKeyFileToo)
{
    const Bytes fileBlock = protectWithKeyFile();

    const Bytes keyringBlock = protect();
    EXPECT_EQ(keyringBlock[kKindAt], kKindKeyring);
    EXPECT_FALSE(fs::exists(home.keyFile()));
    expectOpens(fileBlock);
    expectOpens(keyringBlock);
}

TEST_F(KeyringTest, LockedKeyringIsRefusedAndNothingChanges)
{
    const Bytes block = protect();
    ASSERT_TRUE(session.lockKeyring());

    expectRefused(block, store::ErrKeyringLocked, false);
    // A save neither makes a key file nor a second key the keyring would hide.
    auto save = store::protectData(kPlain, kEntropy);
    ASSERT_FALSE(save.has_value());
    EXPECT_TRUE(save.error().Is(store::ErrKeyringLocked)) << save.error().Text();
    EXPECT_FALSE(fs::exists(home.keyFolder()));
    EXPECT_EQ(session.deviceKeyItems(), 1);

    // A key file is not moved into a locked keyring, and still serves.
    const Bytes fileBlock = protectWithKeyFile();
    expectOpens(fileBlock);
    EXPECT_TRUE(fs::exists(home.keyFile()));
    EXPECT_EQ(session.deviceKeyItems(), 1);
}

TEST_F(KeyringTest, AbsentKeyringIsRefusedAndNothingChanges)
{
    const Bytes block = protect();
    session.stopKeyring();
    expectRefused(block, store::ErrNoKeyring, false);
    EXPECT_FALSE(fs::exists(home.keyFolder()));

    // Forcing the key file never asks the keyring; the block cannot open.
    testsupport::ScopedEnv keyFile("VESTREL_KEY_STORE", "file");
    ASSERT_TRUE(session.startKeyring());
    auto plain = store::unprotectData(block, kEntropy);
    ASSERT_FALSE(plain.has_value());
    EXPECT_FALSE(plain.error().Is(store::ErrProtectInvalidData));
    EXPECT_FALSE(plain.error().Is(store::ErrKeyringLocked));
    EXPECT_NE(plain.error().Text().find("VESTREL_KEY_STORE"), std::string::npos) << plain.error().Text();
}

TEST_F(KeyringTest, MovedKeyIsLookedUpByItsIdentifier)
{
    const Bytes fileBlock = protectWithKeyFile();
    expectOpens(fileBlock);  // moves the key
    ASSERT_FALSE(fs::exists(home.keyFile()));

    // Without the keyring, the moved key of a file block cannot be found:
    // that is an error of its own, never a wrong PIN.
    session.stopKeyring();
    auto plain = store::unprotectData(fileBlock, kEntropy);
    ASSERT_FALSE(plain.has_value());
    EXPECT_FALSE(plain.error().Is(store::ErrProtectInvalidData)) << plain.error().Text();
    EXPECT_FALSE(fs::exists(home.keyFile()));
}

// A replacement keeps the new key beside the old one until Finish, then the
// old key leaves the keyring and its blocks no longer open.
TEST_F(KeyringTest, ReplacementShutsOldBlocks)
{
    const Bytes before = protect();
    auto replacement = store::DeviceKeyReplacement::Begin();
    ASSERT_TRUE(replacement.has_value()) << replacement.error().Text();
    EXPECT_EQ(session.deviceKeyItems(), 2);
    auto after = replacement->Protect(kPlain, kEntropy);
    ASSERT_TRUE(after.has_value()) << after.error().Text();
    EXPECT_EQ((*after)[kKindAt], kKindKeyring);
    expectOpens(before);  // a kill here leaves the old file opening
    expectOpens(*after);  // and the new one too

    ASSERT_TRUE(replacement->Finish());
    EXPECT_EQ(session.deviceKeyItems(), 1);
    expectOpens(*after);
    auto refused = store::unprotectData(before, kEntropy);
    ASSERT_FALSE(refused.has_value());
    EXPECT_FALSE(refused.error().Is(store::ErrProtectInvalidData));
    // The next save keeps the new key.
    const Bytes next = protect();
    EXPECT_TRUE(std::equal(next.begin() + kKindAt + 1, next.begin() + kKindAt + 9, after->begin() + kKindAt + 1));
    EXPECT_FALSE(fs::exists(home.keyFolder()));
}

// A locked keyring refuses the replacement before anything is written.
TEST_F(KeyringTest, ReplacementInALockedKeyringChangesNothing)
{
    const Bytes before = protect();
    ASSERT_TRUE(session.lockKeyring());
    auto replacement = store::DeviceKeyReplacement::Begin();
    ASSERT_FALSE(replacement.has_value());
    EXPECT_TRUE(replacement.error().Is(store::ErrDeviceKeyUnavailable)) << replacement.error().Text();
    EXPECT_EQ(session.deviceKeyItems(), 1);
    EXPECT_FALSE(fs::exists(home.keyFolder()));

    session.stopKeyring();
    ASSERT_TRUE(session.startKeyring());
    expectOpens(before);
}

// After the wipe the keyring holds no key of ours: old blocks stay shut.
TEST_F(KeyringTest, ForgottenKeyLeavesTheKeyring)
{
    const Bytes before = protect();
    ASSERT_TRUE(store::forgetDeviceKey());
    EXPECT_EQ(session.deviceKeyItems(), 0);
    expectRefused(before, store::ErrDeviceKeyUnavailable, false);

    const Bytes fresh = protect();
    EXPECT_EQ(fresh[kKindAt], kKindKeyring);
    expectOpens(fresh);
    auto refused = store::unprotectData(before, kEntropy);
    EXPECT_FALSE(refused.has_value());
}

}  // namespace
