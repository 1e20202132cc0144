/*
 * Checks how a server's answer becomes data: two JSON object readers, a converter that picks its
 * result by HTTP status, and a filter that drops tokens nobody asked about. Both readers return
 * objects only and refuse nesting past 64 levels with one fixed text. The converter passes reader
 * errors on, so a changed reader message shows in both groups of tests. The tests share no mutable
 * state and need no order.
 */
#include "client/request/answer.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "global/jsonread.h"
#include "tests/support/freedscan.h"

namespace {

TEST(ReadAnswer, ReadsTheFirstValueAndTurnsNumbersIntoDoubles)
{
    // 18446744073709551615 is 2^64-1, which the JSON library would by itself store as an unsigned
    // integer. The leading blank and the trailing word show that reading skips white space and
    // stops after the first value.
    const auto got = client::ReadAnswer(R"( {"n":1,"u":18446744073709551615,"a":[2,{"b":-3}],"s":"x"} trailing)");
    ASSERT_TRUE(got.has_value()) << got.error().Text();
    const client::Map& m = *got;
    // The stored type is checked as well as the value, since get<double>() would also convert an
    // integer and pass.
    EXPECT_TRUE(m.at("n").is_number_float());
    EXPECT_EQ(m.at("n").get<double>(), 1.0);
    EXPECT_TRUE(m.at("u").is_number_float());
    EXPECT_TRUE(m.at("a")[0].is_number_float());
    EXPECT_TRUE(m.at("a")[1]["b"].is_number_float());
    EXPECT_EQ(m.at("a")[1]["b"].get<double>(), -3.0);
    EXPECT_EQ(m.at("s"), "x");
}

TEST(ReadAnswer, RefusesWhatIsNotAnObject)
{
    for (const std::string body : {"", "   ", "not json", "{\"a\":", "[1,2]", "\"text\"", "3", "null", "true"}) {
        const auto got = client::ReadAnswer(body);
        ASSERT_FALSE(got.has_value()) << body;
        EXPECT_FALSE(got.error().Text().empty()) << body;
        // The JSON library starts its exception texts with this prefix, so its raw message must
        // not reach the caller.
        EXPECT_FALSE(got.error().Text().starts_with("[json.exception")) << got.error().Text();
    }
    EXPECT_EQ(client::ReadAnswer("[1]").error().Text(), "cannot read a JSON array as an object");
}

// An object at the top (level 1) holding arrays down to `depth` levels.
std::string nested(std::size_t depth, std::string_view inner = "")
{
    // The object takes one level and the brackets the other depth - 1: nested(3, "1") is
    // {"a":[[1]]}. depth must be at least 1, since 0 would wrap around to a huge count.
    return "{\"a\":" + std::string(depth - 1, '[') + std::string(inner) + std::string(depth - 1, ']') + "}";
}

const std::string kTooDeep = "JSON nests deeper than 64 levels";

TEST(ReadAnswer, AcceptsNestingUpToTheLimit)
{
    EXPECT_EQ(global::kMaxJSONDepth, 64u);
    for (const auto read : {client::ReadAnswer, client::ParseObject}) {
        const auto got = read(nested(64, "1"));
        ASSERT_TRUE(got.has_value()) << got.error().Text();
        const client::Value* v = &got->at("a");
        // The value of "a" is level 2, so 63 steps pass the arrays of levels 2 to 64 and leave v
        // on the inner number. v points into got, which has to outlive the walk.
        for (int level = 2; level <= 64; ++level) {
            ASSERT_TRUE(v->is_array()) << level;
            ASSERT_EQ(v->size(), 1u) << level;
            v = &(*v)[0];
        }
        EXPECT_EQ(*v, 1.0);
    }
}

TEST(ReadAnswer, RefusesDeeperNestingWithAClearError)
{
    for (const auto read : {client::ReadAnswer, client::ParseObject}) {
        const std::string deeper[] = {
            nested(65),
            nested(65, "1"),
            // Objects count as well as arrays.
            "{\"a\":" + [] {
                std::string s;
                for (int i = 0; i < 64; ++i) {
                    s += "{\"k\":";
                }
                return s + "1" + std::string(64, '}');
            }() + "}",
            // A whole answer's worth of brackets, left open: refused before
            // the reader gets to the end.
            std::string(1 << 20, '['),
            "{\"a\":" + std::string((1 << 20) - 10, '['),
            nested(200000),
        };
        for (const std::string& body : deeper) {
            const auto got = read(body);
            ASSERT_FALSE(got.has_value()) << body.substr(0, 80);
            // One body opens with an array and two never close, yet all must give this text: the
            // depth error wins over the wrong top value and the missing end.
            EXPECT_EQ(got.error().Text(), kTooDeep) << body.substr(0, 80);
        }
    }
}

// Brackets inside strings are text, not nesting.
TEST(ReadAnswer, BracketsInsideStringsDoNotCount)
{
    // The JSON text has an escaped quote between the brackets. A depth count that took it for the
    // end of the string would go on to count the 100 braces behind it and pass the limit of 64.
    const std::string text = std::string(100, '[') + "{\\\"" + std::string(100, '{');
    const auto got = client::ReadAnswer(R"({"a":")" + text + R"("})");
    ASSERT_TRUE(got.has_value()) << got.error().Text();
    EXPECT_EQ(got->at("a").get<std::string>(), std::string(100, '[') + "{\"" + std::string(100, '{'));
}

TEST(ReadAnswer, KeepsNoCopyOfTheBody)
{
    // An answer may hold an account's secret. The JSON reader's own token
    // buffer is out of reach, so the secret stands after the value, where
    // only a copy of the whole body would hold it.
    const std::string marker = "SECRET-" + std::string(40, 'Q');
    const std::string body = R"({"a":1} )" + marker;
    // body is built before the scan starts and outlives the Hits() call, so its own buffer is not
    // released in between.
    testsupport::FreedScan scan(marker);
    EXPECT_TRUE(client::ReadAnswer(body).has_value());
    EXPECT_EQ(scan.Hits(), 0u);
}

TEST(ParseObject, WantsTheWholeText)
{
    EXPECT_TRUE(client::ParseObject(R"({"a":1})").has_value());
    EXPECT_FALSE(client::ParseObject(R"({"a":1} x)").has_value());
    EXPECT_FALSE(client::ParseObject("[]").has_value());
}

TEST(ConvertListAnswer, FollowsTheStatus)
{
    struct Case {
        long code;
        std::string status;
        std::string body;
        std::string error;  // empty: success
        size_t size = 0;
    };
    const std::string status500 = "500 Internal Server Error";
    const std::string noList = "the server's answer has no \"tokens\" list";
    for (const Case& c : {
             Case{200, "200 OK", R"({"tokens":[{"tokenUID":"a"},1],"other":5})", "", 2},
             Case{200, "200 OK", R"({"tokens":[]})", "", 0},
             Case{200, "200 OK", R"({"other":[]})", noList},
             Case{200, "200 OK", R"({"tokens":null})", noList},
             Case{200, "200 OK", R"({"tokens":{}})", noList},
             Case{200, "200 OK", R"({"tokens":"t1"})", noList},
             Case{200, "200 OK", R"(["t1"])", "cannot read a JSON array as an object"},
             Case{500, status500, R"({"message":"token store down"})", "token store down"},
             Case{500, status500, "[]", "cannot read a JSON array as an object"},
             Case{500, status500, "null", "cannot read a JSON null as an object"},
             Case{500, status500, R"({"message":7})", status500},
             // Found by fuzzing: an empty message was an empty error text.
             Case{500, status500, R"({"message":""})", status500},
             Case{500, status500, R"({})", status500},
             Case{404, "404 Not Found", "not even json", "404 Not Found"},
             Case{204, "204 No Content", "", "204 No Content"},
         }) {
        // The status decides first: 404 and 204 give the status text, whatever the body holds. A
        // 500 gives its message, or the status text when that message is absent, empty or not a
        // string.
        const auto got = client::ConvertListAnswer(c.body, c.code, c.status, "tokens");
        if (c.error.empty()) {
            ASSERT_TRUE(got.has_value()) << c.body << ": " << got.error().Text();
            EXPECT_EQ(got->size(), c.size) << c.body;
        } else {
            ASSERT_FALSE(got.has_value()) << c.body;
            EXPECT_EQ(got.error().Text(), c.error) << c.body;
        }
    }
    // A 200 or 500 answer that is not JSON gives the reader's text.
    for (long code : {200L, 500L}) {
        for (const std::string body : {"", "<html>"}) {
            const auto got = client::ConvertListAnswer(body, code, "x", "tokens");
            ASSERT_FALSE(got.has_value()) << code << " " << body;
            EXPECT_EQ(got.error().Text(), client::ReadAnswer(body).error().Text()) << code << " " << body;
        }
    }
    // The comparison above would also hold if both functions lost the reason, so one text is
    // pinned here.
    EXPECT_NE(client::ConvertListAnswer("", 200, "x", "tokens").error().Text().find("end of input"), std::string::npos);
}

// Only elements that name a token outside the question go; what names no
// token is left for the caller, in its order.
TEST(KeepAskedTokens, DropsTokensThatWereNotAsked)
{
    client::List list = nlohmann::json::parse(R"([
        {"tokenUID":"t1","n":1}, {"tokenUID":"t9"}, {"tokenUID":"T1"}, {"tokenUID":""},
        {"tokenUID":7}, {"other":"t9"}, "t9", null, {"tokenUID":"t2","n":2}, {"tokenUID":"t1 "}
    ])");
    // Matching is exact: "T1" and "t1 " with its blank go, as "t9" does. The number 7 and the bare
    // string "t9" are not a tokenUID string, so they stay.
    client::KeepAskedTokens(list, {"t1", "t2"});
    EXPECT_EQ(nlohmann::json(list), nlohmann::json::parse(R"([
        {"tokenUID":"t1","n":1}, {"tokenUID":7}, {"other":"t9"}, "t9", null, {"tokenUID":"t2","n":2}
    ])"));

    // An empty token that was asked about stays; nothing asked keeps none.
    client::List empty = nlohmann::json::parse(R"([{"tokenUID":""},{"tokenUID":"t1"}])");
    client::KeepAskedTokens(empty, {""});
    EXPECT_EQ(nlohmann::json(empty), nlohmann::json::parse(R"([{"tokenUID":""}])"));
    // The list still holds the empty token kept by the call before, so this shows it goes once it
    // is not asked about.
    client::KeepAskedTokens(empty, {});
    EXPECT_TRUE(empty.empty());
}

}  // namespace
