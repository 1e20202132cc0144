#include "global/log.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

std::string logged(std::string_view text)
{
    testing::internal::CaptureStderr();
    global::Log(text);
    return testing::internal::GetCapturedStderr();
}

// A server's message goes into the log as it came; a line break inside it
// would let the server add a line that looks like the program's own.
TEST(Log, EveryTextMakesOneLine)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", "plain text"},
        {"ends its own line\n", "ends its own line"},
        {"ends with CRLF\r\n", "ends with CRLF"},
        {"denied\r\n2026/01/01 00:00:00 approved", "denied  2026/01/01 00:00:00 approved"},
        {"a\nb\rc\td\x1b[31me\x7f", "a b c d [31me "},
        {"\xd0\xbe\xd1\x88\xd0\xb8\xd0\xb1\xd0\xba\xd0\xb0", "\xd0\xbe\xd1\x88\xd0\xb8\xd0\xb1\xd0\xba\xd0\xb0"},
        {"", ""},
    };
    const std::regex stamp(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d )");
    for (const auto& [text, want] : cases) {
        const std::string line = logged(text);
        ASSERT_GE(line.size(), 21u) << text;
        EXPECT_TRUE(std::regex_match(line.substr(0, 20), stamp)) << line;
        EXPECT_EQ(line.substr(20), want + "\n") << text;
    }
}

}  // namespace
