/*
 * Pins the exact text DumpJSON writes: compact, in insertion order, with HTML characters escaped.
 */
#include <gtest/gtest.h>

#include "global/jsonout.h"

namespace {

TEST(DumpJSON, CompactOrderedAndHtmlSafe)
{
    nlohmann::ordered_json v;
    v["zeta"] = "<a href=\"x\">&</a>";
    v["alpha"] = 3;
    v["list"] = nlohmann::ordered_json::array({1, "two"});
    v["none"] = nullptr;
    EXPECT_EQ(global::DumpJSON(v),
              R"({"zeta":"\u003ca href=\"x\"\u003e\u0026\u003c/a\u003e","alpha":3,"list":[1,"two"],"none":null})");
}

TEST(DumpJSON, InvalidUtf8BecomesReplacementCharacter)
{
    // The literal is split because b is a hex digit and would otherwise become part of the \xff
    // escape.
    nlohmann::ordered_json v = std::string("a\xff" "b");
    EXPECT_EQ(global::DumpJSON(v), "\"a\xEF\xBF\xBD" "b\"");
}

}  // namespace
