/*
 * Checks that CheckUrl accepts a text only when "zorticket", "address" and "http" all occur in it,
 * in lower case and in any order.
 */
#include <gtest/gtest.h>

#include "global/checkParameter.h"

namespace {

TEST(CheckUrl, NeedsAllThreeWordsAnywhere)
{
    // The words are looked for as plain substrings: "https" passes because it contains "http", and
    // they may touch each other. Repeating one word three times does not make up for the other
    // two.
    const std::pair<const char*, bool> cases[] = {
        {"zorticket://abc?address=https://example.test&key=AB", true},
        {"anything address http zorticket", true},        // order and scheme do not matter
        {"zorticketaddresshttp", true},
        {"zorticket://abc?address=http://host", true},    // plain http counts too
        {"zorticket", false},
        {"zorticketzorticketzorticket", false},
        {"zorticket://abc?address=ftp://host", false},    // no "http"
        {"zorticket://abc?addr=https://host", false},     // no "address"
        {"otpauth://abc?address=https://host", false},    // no "zorticket"
        {"ZORTICKET://abc?address=https://host", false},  // case matters
        {"zorticket://abc?ADDRESS=https://host", false},
        {"zorticket://abc?address=HTTPS://host", false},
        {"", false},
    };
    for (const auto& [text, want] : cases) {
        EXPECT_EQ(global::CheckUrl(text), want) << text;
    }
}

}  // namespace
