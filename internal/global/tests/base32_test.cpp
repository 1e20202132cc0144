/*
 * Checks Base32 encoding and decoding against fixed vectors, round trips and malformed input. The
 * two helpers convert between text and the byte types of the global functions, so the tests can
 * compare plain strings. Rejected input is tested on the decoder directly, because decodeText
 * treats an error as a test failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "global/base32.h"

namespace {

std::string decodeText(std::string_view text)
{
    auto r = global::Base32Decode(text);
    EXPECT_TRUE(r.has_value()) << text << ": " << (r ? "" : r.error().Text());
    // EXPECT_TRUE does not stop the test, so a failed decode gives an empty string and is never
    // dereferenced.
    return r ? std::string(r->begin(), r->end()) : std::string();
}

std::string encodeText(std::string_view plain)
{
    return global::Base32Encode({reinterpret_cast<const unsigned char*>(plain.data()), plain.size()});
}

// The test vectors of RFC 4648, section 10.
TEST(Base32, RfcVectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "MY======"},
        {"fo", "MZXQ===="},
        {"foo", "MZXW6==="},
        {"foob", "MZXW6YQ="},
        {"fooba", "MZXW6YTB"},
        {"foobar", "MZXW6YTBOI======"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(encodeText(plain), encoded);
        EXPECT_EQ(decodeText(encoded), plain);
    }
}

TEST(Base32, SkipsLineBreaks)
{
    // Breaks are skipped as "\r\n", as a lone "\n" or "\r", and also between the padding
    // characters.
    EXPECT_EQ(decodeText("MZXW\r\n6YTB\nOI==\r====\n"), "foobar");
}

TEST(Base32, RoundTripsEveryByte)
{
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all.push_back(static_cast<char>(i));
    }
    // The lengths 0, 37, 74, 111, 148, 185 and 222 leave 0, 2, 4, 1, 3, 0 and 2 bytes in the last
    // group of five, so every padding form occurs.
    for (std::size_t n = 0; n <= all.size(); n += 37) {
        const std::string part = all.substr(0, n);
        EXPECT_EQ(decodeText(encodeText(part)), part);
    }
}

TEST(Base32, RejectsMalformedInputWithPosition)
{
    // An incomplete last group is reported at its start: 7 characters give 0, 8 plus 7 give 8. In
    // "MZXW6YTB\r\nMZX=====" the fault is the fourth character of the second group, so 8 + 3 = 11,
    // with the two line break bytes left out.
    const std::pair<const char*, const char*> cases[] = {
        {"MZXW6YT", "illegal base32 data at input byte 0"},      // length not a multiple of 8
        {"MZXW6YTB1", "illegal base32 data at input byte 8"},    // '1' is not in the alphabet
        {"mzxw6ytb", "illegal base32 data at input byte 0"},     // lower case is not standard
        {"MZX=====", "illegal base32 data at input byte 3"},     // three characters cannot be padded
        {"M=======", "illegal base32 data at input byte 1"},     // padding too early
        {"MY====A=", "illegal base32 data at input byte 5"},     // data inside the padding
        {"MY======MZXW6YTB", "illegal base32 data at input byte 2"},  // padding before the end
        // The same faults after whole groups, positions counted without line breaks.
        {"MZXW6YTBMZXW6YTB1ZXW6YTB", "illegal base32 data at input byte 16"},
        {"MZXW6YTBMZXW6YTBMZXW6Y1B", "illegal base32 data at input byte 22"},
        {"MZXW6YTB\r\nMZX=====", "illegal base32 data at input byte 11"},
        {"MZXW6YTB\nMZXW6YT", "illegal base32 data at input byte 8"},
        {"MZXW6YTBMZXW6YTBMY====A=", "illegal base32 data at input byte 21"},
    };
    for (const auto& [input, text] : cases) {
        auto r = global::Base32Decode(input);
        // ASSERT ends the test here, so error() is read only from a failed result.
        ASSERT_FALSE(r.has_value()) << input;
        EXPECT_EQ(r.error().Text(), text) << input;
    }
}

}  // namespace
