/*
 * Reads JSON through both targets of ReadJSON, nlohmann::json from text and SecretJSON from a byte
 * span, and expects the same depth limit, values and error texts from the two. The last argument
 * decides whether the whole input must be one value or reading ends after the first. Some results
 * are written back with DumpJSON, so that one comparison covers structure, order and escapes.
 */
#include "global/jsonread.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "global/jsonout.h"

namespace {

// The span only borrows the characters of s. A temporary such as nested(64) lives to the end of
// the full expression, so it can go straight into a ReadJSON call, but the span must not be kept
// in a variable.
std::span<const unsigned char> bytes(const std::string& s)
{
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// Arrays nested `depth` levels around a number.
std::string nested(std::size_t depth)
{
    return std::string(depth, '[') + "7" + std::string(depth, ']');
}

TEST(JSONErrorText, DropsTheLibraryPrefix)
{
    try {
        const auto never = nlohmann::json::parse("{");
        (void)never;
        FAIL() << "no exception";
    } catch (const nlohmann::json::exception& e) {
        // Makes sure the raw text really has the prefix; otherwise the next check would prove
        // nothing about its removal.
        EXPECT_TRUE(std::string(e.what()).starts_with("[json.exception.parse_error.101] "));
        EXPECT_EQ(global::JSONErrorText(e),
                  "parse error at line 1, column 2: syntax error while parsing object key - unexpected end of input; "
                  "expected string literal");
    }
}

TEST(ReadJSON, DepthLimitIs64Levels)
{
    for (const bool whole : {false, true}) {
        nlohmann::json plain;
        ASSERT_TRUE(global::ReadJSON(nested(64), plain, whole).has_value());
        global::SecretJSON secret;
        ASSERT_TRUE(global::ReadJSON(bytes(nested(64)), secret, whole).has_value());
        EXPECT_EQ(global::DumpJSON(secret), nested(64).c_str());

        // Three ways past the limit: one array too many, about a million brackets that never
        // close, which must give the depth error and not a syntax error, and an object around 64
        // arrays, which shows that objects count as levels too.
        for (const std::string& deeper : {nested(65), std::string(1 << 20, '['), "{\"a\":" + nested(64) + "}"}) {
            const auto p = global::ReadJSON(deeper, plain, whole);
            ASSERT_FALSE(p.has_value());
            EXPECT_EQ(p.error().Text(), "JSON nests deeper than 64 levels");
            const auto s = global::ReadJSON(bytes(deeper), secret, whole);
            ASSERT_FALSE(s.has_value());
            EXPECT_EQ(s.error().Text(), "JSON nests deeper than 64 levels");
        }
    }
}

TEST(ReadJSON, FirstValueOrWholeText)
{
    nlohmann::json v;
    ASSERT_TRUE(global::ReadJSON(R"({"a":1} trailing)", v, false).has_value());
    EXPECT_EQ(v["a"], 1);
    const auto whole = global::ReadJSON(R"({"a":1} trailing)", v, true);
    ASSERT_FALSE(whole.has_value());
    EXPECT_FALSE(whole.error().Text().starts_with("[")) << whole.error().Text();
    EXPECT_TRUE(global::ReadJSON(" {\"a\":1} \n", v, true).has_value());

    global::SecretJSON s;
    // Reading ends where the first object closes, so the second one is no error here; the same
    // bytes fail below when the whole input must be one value.
    ASSERT_TRUE(global::ReadJSON(bytes(R"({"a":"x"}{"b":2})"), s, false).has_value());
    EXPECT_EQ(s["a"], "x");
    EXPECT_FALSE(global::ReadJSON(bytes(R"({"a":"x"}{"b":2})"), s, true).has_value());
}

TEST(ReadJSON, SecretValuesReadAsTheOrdinaryOnes)
{
    const std::string text =
        R"({"z":"\u003c\u0026\u003e \ud83d\ude00 é","a":[1,-2,18446744073709551615,1.5,true,false,null],"o":{}})";
    nlohmann::json plain;
    global::SecretJSON secret;
    ASSERT_TRUE(global::ReadJSON(text, plain, true).has_value());
    ASSERT_TRUE(global::ReadJSON(bytes(text), secret, true).has_value());
    // Member order is kept in the secret form.
    EXPECT_EQ(std::string(global::DumpJSON(secret).c_str()),
              R"({"z":"\u003c\u0026\u003e 😀 é","a":[1,-2,18446744073709551615,1.5,true,false,null],"o":{}})");
    // This is 2^64 - 1, beyond the signed 64-bit range, so it must stay an unsigned integer and
    // not turn into a rounded double.
    EXPECT_TRUE(secret["a"][2].is_number_unsigned());
    EXPECT_TRUE(secret["a"][1].is_number_integer());
    EXPECT_EQ(plain["z"].get<std::string>(), std::string(secret["z"].get_ref<const global::SecretString&>().c_str()));

    // Errors carry the same texts.
    for (const std::string bad : {"", "{", "[1,]", "\"\\x\"", "\"a\x01\"", "nul", "\xff"}) {
        const auto p = global::ReadJSON(bad, plain, true);
        const auto s = global::ReadJSON(bytes(bad), secret, true);
        ASSERT_FALSE(p.has_value()) << bad;
        ASSERT_FALSE(s.has_value()) << bad;
        EXPECT_EQ(p.error().Text(), s.error().Text());
    }
}

}  // namespace
