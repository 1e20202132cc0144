/*
 * Checks the encoder and the decoder against one shared table. Encoding gives the standard
 * alphabet with + and /, while decoding takes the URL alphabet with - and _, so the two are not
 * inverses and each is tested against its own column. Padding is part of both forms.
 */
#include "client/request/base64.h"

#include <gtest/gtest.h>

namespace {

// A byte such as 0xfb becomes 251 even where char is signed, so it compares equal to the decoder's
// output.
std::vector<unsigned char> bytes(std::string_view s)
{
    return {s.begin(), s.end()};
}

// RFC 4648 section 10, plus bytes whose encodings differ between the two
// alphabets.
struct Vector {
    std::string plain;
    std::string standard;
    std::string url;
};
const Vector kVectors[] = {
    {"", "", ""},
    {"f", "Zg==", "Zg=="},
    {"fo", "Zm8=", "Zm8="},
    {"foo", "Zm9v", "Zm9v"},
    {"foob", "Zm9vYg==", "Zm9vYg=="},
    {"fooba", "Zm9vYmE=", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
    {"\xfb\xff", "+/8=", "-_8="},
    {"\xfb\xef\xbe", "++++", "----"},
    {"\xff\xff\xff", "////", "____"},
};

TEST(Base64, EncodesStandardAlphabetWithPadding)
{
    for (const auto& v : kVectors) {
        EXPECT_EQ(client::Base64Encode(bytes(v.plain)), v.standard) << v.standard;
    }
}

TEST(Base64, DecodesURLAlphabetToExactLength)
{
    for (const auto& v : kVectors) {
        const auto got = client::Base64URLDecode(v.url);
        ASSERT_TRUE(got.has_value()) << v.url << ": " << got.error().Text();
        EXPECT_EQ(*got, bytes(v.plain)) << v.url;
    }
}

TEST(Base64, RefusesWhatTheURLFormDoesNotAllow)
{
    struct Bad {
        std::string text;
        std::string error;
    };
    // For missing or short padding the offset is the start of the unfinished group of four, so
    // "Zm9vYg" gives 4. "Z===" gives 1, the first padding sign, because one character carries 6
    // bits and cannot fill a byte.
    for (const Bad& b : {
             Bad{"Zg", "illegal base64 data at input byte 0"},         // padding missing
             Bad{"Zm9vYg", "illegal base64 data at input byte 4"},     // padding missing
             Bad{"Zg=", "illegal base64 data at input byte 0"},        // padding short
             Bad{"Z===", "illegal base64 data at input byte 1"},       // too much padding
             Bad{"Zg==Zg==", "illegal base64 data at input byte 4"},   // data after padding
             Bad{"+/8=", "illegal base64 data at input byte 0"},       // standard alphabet
             Bad{"Zm9v Yg==", "illegal base64 data at input byte 4"},  // blank
             Bad{"Zm9v=", "illegal base64 data at input byte 4"},
         }) {
        const auto got = client::Base64URLDecode(b.text);
        ASSERT_FALSE(got.has_value()) << b.text;
        EXPECT_EQ(got.error().Text(), b.error) << b.text;
    }
}

}  // namespace
