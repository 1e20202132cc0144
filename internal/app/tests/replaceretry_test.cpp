/*
 * Checks the policy for retrying after a Windows file error. Given the error code and the number
 * of the failed attempt, counted from 1, the function returns how long to pause, or nothing when
 * the caller should give up. The second test plays the caller's loop without sleeping and adds up
 * the pauses.
 */
#include <chrono>
#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "app/core/replaceretry.h"

namespace {

using namespace std::chrono_literals;
using app::replaceRetryPause;

constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kDiskFull = 112;

TEST(ReplaceRetry, OnlyABusyFileIsTriedAgain)
{
    const struct {
        std::uint32_t code;
        int attempt;
        bool again;
    } cases[] = {
        {app::kWinErrorSharingViolation, 1, true},
        {app::kWinErrorAccessDenied, 1, true},
        {app::kWinErrorSharingViolation, 3, true},
        {kFileNotFound, 1, false},
        {kDiskFull, 1, false},
        {0, 1, false},
        {app::kWinErrorSharingViolation, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replaceRetryPause(c.code, c.attempt).has_value(), c.again)
            << "code " << c.code << ", attempt " << c.attempt;
    }
}

// A file that stays busy gives up after a few attempts and about a second of
// waiting in all: long enough for a scanner, short enough not to hang a save.
TEST(ReplaceRetry, ABusyFileIsGivenUpAfterAboutASecond)
{
    for (const std::uint32_t code : {app::kWinErrorSharingViolation, app::kWinErrorAccessDenied}) {
        std::chrono::milliseconds waited{0};
        int attempt = 1;
        std::optional<std::chrono::milliseconds> previous;
        while (const auto pause = replaceRetryPause(code, attempt)) {
            EXPECT_GT(*pause, 0ms);
            EXPECT_LE(*pause, 500ms) << "attempt " << attempt;
            if (previous) {
                EXPECT_GE(*pause, *previous) << "attempt " << attempt;
            }
            previous = pause;
            waited += *pause;
            ++attempt;
            // Ends the test if the policy keeps returning pauses; the loop has no other way out.
            ASSERT_LT(attempt, 100) << "never gives up";
        }
        // The loop leaves attempt at the first number that was refused, so 4 means at least three
        // pauses were granted.
        EXPECT_GE(attempt, 4) << "code " << code;
        EXPECT_GE(waited, 500ms) << "code " << code;
        EXPECT_LE(waited, 2000ms) << "code " << code;
        // Giving up is final: the number after the refused one gets no pause either.
        EXPECT_FALSE(replaceRetryPause(code, attempt + 1));
    }
}

}  // namespace
