// Runs in a program that does not link libcrypto, so what the process maps is
// what the loader opened. CTest runs every test in a process of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <string>

#include "global/cryptoapi.h"
#include "global/hasher.h"
#include "global/wipe.h"

namespace {

bool libcryptoMapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/libcrypto.so") != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(CryptoLoader, WipingNeverLoadsLibcrypto)
{
    ASSERT_FALSE(libcryptoMapped());

    std::string pin = "123456";
    pin.reserve(64);
    global::Wipe(pin);
    EXPECT_TRUE(pin.empty());
    std::array<unsigned char, 32> key;
    key.fill(0xA5);
    global::WipeBytes(key.data(), key.size());
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](unsigned char b) { return b == 0; }));
    {
        global::SecretString secret(100, 's');
    }

    EXPECT_FALSE(libcryptoMapped());
}

TEST(CryptoLoader, FirstOperationLoadsLibcryptoAndUsesIt)
{
    ASSERT_FALSE(libcryptoMapped());
    // RFC 4226 appendix D, counter 1, through the opened library.
    EXPECT_EQ(global::OneTimeCode("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ", "SHA1", 6, 1), "287082");
    EXPECT_TRUE(libcryptoMapped());

    ASSERT_TRUE(global::LoadCrypto());
    const global::CryptoApi& crypto = global::Crypto();
    // PBKDF2-HMAC-SHA256("password", "salt", 1 round, 32 bytes).
    const std::array<unsigned char, 32> want{
        0x12, 0x0f, 0xb6, 0xcf, 0xfc, 0xf8, 0xb3, 0x2c, 0x43, 0xe7, 0x22, 0x52, 0x56, 0xc4, 0xf8, 0x37,
        0xa8, 0x65, 0x48, 0xc9, 0x2c, 0xcc, 0x35, 0x48, 0x08, 0x05, 0x98, 0x7c, 0xb7, 0x0b, 0xe1, 0x7b,
    };
    std::array<unsigned char, 32> got{};
    ASSERT_EQ(crypto.pbkdf2_hmac("password", 8, reinterpret_cast<const unsigned char*>("salt"), 4, 1, crypto.sha256(),
                                 static_cast<int>(got.size()), got.data()),
              1);
    EXPECT_EQ(got, want);
}

}  // namespace
