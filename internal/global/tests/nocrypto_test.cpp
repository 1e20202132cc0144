// Runs with LD_LIBRARY_PATH naming a libcrypto.so.3 without OpenSSL's
// functions (nocrypto_stub.cpp): every cryptographic operation fails with
// the loader's error instead of calling through an empty table.

#include <gtest/gtest.h>

#include "global/cryptoapi.h"
#include "global/hasher.h"

namespace {

TEST(CryptoMissing, EveryOperationFailsNamingLibraryAndFunction)
{
    auto loaded = global::LoadCrypto();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().Text(), "libcrypto.so.3 lacks the function ERR_get_error (a newer version is needed)");
    // The failure is kept: a second call neither retries nor succeeds.
    EXPECT_FALSE(global::LoadCrypto());

    EXPECT_EQ(global::Hasher("SHA256"), nullptr);
    EXPECT_EQ(global::OneTimeCode("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ", "SHA1", 6, 1), "");
}

}  // namespace
