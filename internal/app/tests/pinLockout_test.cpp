/*
 * Pins down how repeated wrong PINs escalate. The caller owns the failure counter and passes it by
 * reference; each failure advances it and returns what to do: report, lock out, or wipe, which
 * sets it back to 0. The count also selects the lockout's wording and whether it ends in a
 * warning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/pinLockout.h"
#include "i18n/i18n.h"

namespace {

TEST(CountPinFailure, LockoutEveryThirdWipeAtTen)
{
    int counter = 0;
    std::vector<app::PinFailure> got;
    for (int i = 0; i < 12; ++i) {
        got.push_back(app::countPinFailure(counter));
    }
    using F = app::PinFailure;
    const std::vector<F> want = {F::Report,  F::Report, F::Lockout, F::Report, F::Report,  F::Lockout,
                                 F::Report,  F::Report, F::Lockout, F::Wipe,   F::Report,  F::Report};
    EXPECT_EQ(got, want);
    // After the wipe the count starts again from 0: two more failures.
    EXPECT_EQ(counter, 2);
}

TEST(CountPinFailure, CounterStaysBelowTen)
{
    // The failure is counted before it is judged: 9 becomes the tenth, which wipes, and the caller
    // gets back 0, not 10.
    int counter = 9;
    EXPECT_EQ(app::countPinFailure(counter), app::PinFailure::Wipe);
    EXPECT_EQ(counter, 0);
}

// Only the lockout after the ninth failure warns; the earlier ones give the
// entry back.
TEST(LockoutEndsInWarning, OnlyAfterTheNinthFailure)
{
    for (int n : {3, 6, 9}) {
        EXPECT_EQ(app::lockoutEndsInWarning(n), n == 9) << n;
    }
}

class LockoutMessage : public ::testing::Test {
protected:
    // The language is process-wide, so it is saved here and put back even when an expectation
    // fails.
    void SetUp() override { saved_ = i18n::Current(); }
    void TearDown() override { i18n::SetLanguage(saved_); }

private:
    i18n::Language saved_;
};

TEST_F(LockoutMessage, BothLanguages)
{
    i18n::SetLanguage("en");
    EXPECT_EQ(app::lockoutMessage(3, 30), "PIN was entered incorrectly 3 times. To continue, you need to wait 30 seconds");
    EXPECT_EQ(app::lockoutMessage(3, 21), "PIN was entered incorrectly 3 times. To continue, you need to wait 21 second");
    i18n::SetLanguage("ru");
    // Russian nouns change form with the number: 22 takes секунды and 0 takes секунд, 6 takes раз
    // and 3 takes раза.
    EXPECT_EQ(app::lockoutMessage(6, 22),
              "Пароль был введен неверно 6 раз. Для продолжения работы необходимо подождать 22 секунды");
    EXPECT_EQ(app::lockoutMessage(3, 0),
              "Пароль был введен неверно 3 раза. Для продолжения работы необходимо подождать 0 секунд");
}

}  // namespace
