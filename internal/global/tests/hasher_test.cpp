/*
 * Checks the choice of hash and the one-time codes computed with it, first against published
 * vectors, then at the limits of digit count, counter and secret, and last against the oathtool
 * program with generated keys. Input that cannot give a code is expected to return an empty
 * string.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/support/oathtool.h"
#include "global/base32.h"
#include "global/hasher.h"

namespace {

// Base32 of the RFC 4226 secret "12345678901234567890".
constexpr const char* kRfcSecret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

TEST(Hasher, SelectsByUpperCasedName)
{
    // The digests are compared as pointers, so Hasher must return the very objects that the EVP
    // functions give here. Names that match neither SHA256 nor SHA512 after upper-casing fall back
    // to SHA1, even near misses such as "SHA-256" or a trailing space.
    const std::pair<const char*, const EVP_MD*> cases[] = {
        {"SHA256", EVP_sha256()},  {"sha256", EVP_sha256()},   {"Sha512", EVP_sha512()},
        {"sha512", EVP_sha512()},  {"SHA1", EVP_sha1()},       {"", EVP_sha1()},
        {"MD5", EVP_sha1()},       {"SHA-256", EVP_sha1()},    {"SHA256 ", EVP_sha1()},
        {"\xC5\xBFha256", EVP_sha256()},  // long s upper-cases to S
    };
    for (const auto& [name, md] : cases) {
        EXPECT_EQ(global::Hasher(name), md) << name;
    }
}

// RFC 4226 appendix D: HOTP values and the truncated 31-bit numbers.
TEST(OneTimeCode, Rfc4226Vectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"755224", "1284755224"}, {"287082", "1094287082"}, {"359152", "0137359152"}, {"969429", "1726969429"},
        {"338314", "1640338314"}, {"254676", "0868254676"}, {"287922", "1918287922"}, {"162583", "0082162583"},
        {"399871", "0673399871"}, {"520489", "0645520489"},
    };
    // The index is the counter. Six digits are the number's last six: counter 0 truncates to
    // 1284755224, which gives 755224.
    for (std::uint64_t counter = 0; counter < 10; ++counter) {
        EXPECT_EQ(global::OneTimeCode(kRfcSecret, "SHA1", 6, counter), vectors[counter].first) << counter;
        // From ten digits on the whole number is used, padded with zeros.
        EXPECT_EQ(global::OneTimeCode(kRfcSecret, "SHA1", 10, counter), vectors[counter].second) << counter;
    }
}

// RFC 6238 appendix B at T = 20000000000 s (step 666666666 of 30 s), each
// hash with the seed length it expects.
TEST(OneTimeCode, Rfc6238FarFutureStep)
{
    const auto seed = [](std::string_view text) {
        return global::Base32Encode({reinterpret_cast<const unsigned char*>(text.data()), text.size()});
    };
    // Integer division drops the 20 seconds already passed in the current step.
    const std::uint64_t step = 20000000000 / 30;
    EXPECT_EQ(global::OneTimeCode(seed("12345678901234567890"), "SHA1", 8, step), "65353130");
    EXPECT_EQ(global::OneTimeCode(seed("12345678901234567890123456789012"), "SHA256", 8, step), "77737706");
    EXPECT_EQ(global::OneTimeCode(seed("1234567890123456789012345678901234567890123456789012345678901234"), "SHA512",
                                  8, step),
              "47863826");
}

TEST(OneTimeCode, DigitCounts)
{
    // Counter 7 truncates to 82162583.
    EXPECT_EQ(global::OneTimeCode(kRfcSecret, "SHA1", 9, 7), "082162583");
    // Short codes keep the last digits, so 82162583 gives "3". Zero digits still give "0", unlike
    // the refused counts below, which give an empty string.
    EXPECT_EQ(global::OneTimeCode(kRfcSecret, "SHA1", 1, 7), "3");
    EXPECT_EQ(global::OneTimeCode(kRfcSecret, "SHA1", 0, 7), "0");
    EXPECT_EQ(global::OneTimeCode(kRfcSecret, "SHA1", 12, 7), "000082162583");
    // The number has eight digits, so the rest of the longest allowed code is zeros.
    EXPECT_EQ(global::OneTimeCode(kRfcSecret, "SHA1", global::kMaxDigits, 7),
              std::string(global::kMaxDigits - 8, '0') + "82162583");
    // Counts below zero or above kMaxDigits are refused; INT64_MIN is the extreme of the
    // parameter's range.
    EXPECT_EQ(global::OneTimeCode(kRfcSecret, "SHA1", -1, 7), "");
    EXPECT_EQ(global::OneTimeCode(kRfcSecret, "SHA1", global::kMaxDigits + 1, 7), "");
    EXPECT_EQ(global::OneTimeCode(kRfcSecret, "SHA1", INT64_MIN, 7), "");
}

TEST(OneTimeCode, CounterIsWrittenBigEndianOver64Bits)
{
    // Reference values from an independent HMAC implementation.
    EXPECT_EQ(global::OneTimeCode(kRfcSecret, "SHA1", 10, UINT64_MAX), "1663094451");
    // Only bit 32 is set, so a counter cut to 32 bits would be written as 0 and give 1284755224
    // instead.
    EXPECT_EQ(global::OneTimeCode(kRfcSecret, "SHA1", 10, 1ULL << 32), "0255999456");
}

TEST(OneTimeCode, SecretPadding)
{
    // 16 bytes: 26 characters, which need six "=" to decode.
    const std::string unpadded = "AAAQEAYEAUDAOCAJBIFQYDIOB4";
    EXPECT_EQ(global::OneTimeCode(unpadded, "SHA1", 10, 5), "1821821909");
    EXPECT_EQ(global::OneTimeCode(unpadded + "======", "SHA1", 10, 5), "1821821909");
    // An empty secret is an empty HMAC key, not a failure.
    EXPECT_EQ(global::OneTimeCode("", "SHA1", 10, 0), "1335328482");
    EXPECT_EQ(global::OneTimeCode("", "SHA1", 10, 1), "1230812658");
}

TEST(OneTimeCode, SecretThatIsNotBase32GivesNoCode)
{
    // In order: lower case, a digit outside the alphabet, last groups of six, three and one
    // characters, which no number of bytes encodes to, a space, and a padding group after complete
    // data.
    for (const char* secret : {"gezdgnbvgy3tqojq", "GEZDGNBVGY3TQOJ1", "GEZDGN==", "GEZ=====", "A", "GEZDGNBV GY3TQOJQ",
                               "GEZDGNBVGY3TQOJQ========"}) {
        EXPECT_EQ(global::OneTimeCode(secret, "SHA1", 6, 0), "") << secret;
    }
}

// --- cross-check against oathtool ---------------------------------------

TEST(OneTimeCode, MatchesOathtoolHotp)
{
    if (!testsupport::haveOathtool()) {
        GTEST_SKIP() << "oathtool is not installed";
    }
    // The fixed seed makes every run test the same keys, so a failure can be repeated.
    std::mt19937_64 rng(4226);
    for (int round = 0; round < 30; ++round) {
        // Key lengths run from 10 to 64 bytes.
        std::vector<unsigned char> key(10 + rng() % 55);
        for (auto& b : key) {
            b = static_cast<unsigned char>(rng());
        }
        std::string secret = global::Base32Encode(key);
        const std::int64_t digits = 6 + static_cast<std::int64_t>(rng() % 3);
        // About half the counters are below 1000; the others are shifted right once, which keeps
        // them below 2^63.
        const std::uint64_t counter = rng() % 2 == 0 ? rng() % 1000 : rng() >> 1;
        const std::string expected = testsupport::runCommand("oathtool --hotp -b -d " + std::to_string(digits) + " -c " +
                                         std::to_string(counter) + " " + secret);
        // Stops on an error message or other unexpected output, which would otherwise look like a
        // wrong code.
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(digits)) << "oathtool said: " << expected;
        // Our secrets are also accepted without their padding.
        if (round % 2 == 0) {
            // Example: an 11-byte key encodes to 18 characters and six "="; the erase starts at
            // 18. Without padding it starts at the end and removes nothing.
            secret.erase(secret.find_last_not_of('=') + 1);
        }
        EXPECT_EQ(global::OneTimeCode(secret, "SHA1", digits, counter), expected)
            << secret << " digits " << digits << " counter " << counter;
    }
}

}  // namespace
