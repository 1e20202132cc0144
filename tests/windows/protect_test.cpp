// The ticket file's protection through the Data Protection API, with the
// 32-byte key that PBKDF2-HMAC-SHA256 derives from the PIN as entropy.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <windows.h>
#include <bcrypt.h>

#include "store/ticket.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The key of a PIN, derived as the store derives it, here with the system's
// own PBKDF2 since the test program is built without OpenSSL.
Bytes pinKey(const std::string& pin)
{
    static const std::array<unsigned char, 16> salt{'t', 'e', 's', 't', '-', 's', 'a', 'l',
                                                    't', '-', '0', '1', '2', '3', '4', '5'};
    BCRYPT_ALG_HANDLE alg = nullptr;
    EXPECT_EQ(BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG), 0);
    Bytes key(32);
    EXPECT_EQ(BCryptDeriveKeyPBKDF2(alg, reinterpret_cast<PUCHAR>(const_cast<char*>(pin.data())),
                                    static_cast<ULONG>(pin.size()), const_cast<PUCHAR>(salt.data()),
                                    static_cast<ULONG>(salt.size()), 4096, key.data(), static_cast<ULONG>(key.size()), 0),
              0);
    BCryptCloseAlgorithmProvider(alg, 0);
    return key;
}

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

const std::string kPlain = R"({"Period":120,"Tickets":[{"RawSecret":"JBSWY3DPEHPK3PXP"}]})";

TEST(Protect, RoundTripWithThePinKey)
{
    const Bytes key = pinKey("246810");
    auto block = store::protectData(bytesOf(kPlain), key);
    ASSERT_TRUE(block) << block.error().Text();
    EXPECT_EQ(std::search(block->begin(), block->end(), kPlain.begin(), kPlain.end()), block->end())
        << "the plain text shows in the block";

    auto plain = store::unprotectData(*block, key);
    ASSERT_TRUE(plain) << plain.error().Text();
    EXPECT_EQ(std::string(plain->begin(), plain->end()), kPlain);
}

// A wrong PIN is recognised by the error code, whatever language the system
// message is in.
TEST(Protect, WrongKeyIsTheInvalidDataKind)
{
    auto block = store::protectData(bytesOf(kPlain), pinKey("246810"));
    ASSERT_TRUE(block) << block.error().Text();
    for (const Bytes& wrong : {pinKey("246811"), pinKey("24681"), Bytes{}}) {
        auto plain = store::unprotectData(*block, wrong);
        ASSERT_FALSE(plain);
        EXPECT_TRUE(plain.error().Is(store::ErrProtectInvalidData)) << plain.error().Text();
        EXPECT_FALSE(plain.error().Text().empty());
    }
}

// A block that cannot be one the system made is damage, not a wrong PIN.
TEST(Protect, MalformedBlockIsAnotherKind)
{
    const Bytes key = pinKey("246810");
    auto good = store::protectData(bytesOf(kPlain), key);
    ASSERT_TRUE(good) << good.error().Text();

    Bytes otherVersion = *good;
    otherVersion[0] ^= 0x02;
    const Bytes cut(good->begin(), good->begin() + 12);
    for (const Bytes& damaged : {otherVersion, cut, bytesOf(kPlain), Bytes{}}) {
        auto plain = store::unprotectData(damaged, key);
        ASSERT_FALSE(plain);
        EXPECT_FALSE(plain.error().Is(store::ErrProtectInvalidData)) << plain.error().Text();
        EXPECT_FALSE(plain.error().Text().empty());
    }
}

}  // namespace
