#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/core/autoLock.h"
#include "app/core/clock.h"
#include "app/core/lockPeriod.h"
#include "app/core/service.h"
#include "i18n/i18n.h"

namespace {

using namespace std::chrono_literals;
using Step = app::AutoLockCountdown::Step;
using Inputs = app::AutoLockCountdown::Inputs;

// Ticks `c` with the same inputs until it asks for something other than
// Wait; the tick number (from 1) and that step.
std::pair<int, Step> runUntilAction(app::AutoLockCountdown& c, const Inputs& in, int limit = 10000)
{
    for (int tick = 1; tick <= limit; ++tick) {
        const Step step = c.next(in);
        if (step != Step::Wait) {
            return {tick, step};
        }
    }
    return {0, Step::Wait};
}

// Without pop-ups the lock comes at the tick numbered period + 1, and the
// countdown ends at the next one.
TEST(AutoLockCountdown, LocksAtPeriodPlusOneThenEnds)
{
    for (std::int64_t period : {30, 60, 120, 600}) {
        SCOPED_TRACE(period);
        app::AutoLockCountdown c(period);
        const Inputs in{true, false, period};
        EXPECT_EQ(runUntilAction(c, in), std::make_pair(static_cast<int>(period) + 1, Step::Lock));
        EXPECT_EQ(c.next(in), Step::End);
        EXPECT_EQ(c.next(in), Step::End);
    }
}

// A pop-up holds the countdown at its full length; once it closes the whole
// period runs again, read anew at that moment.
TEST(AutoLockCountdown, PopUpHoldsTheFullPeriod)
{
    app::AutoLockCountdown c(120);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(c.next({true, false, 120}), Step::Wait);
    }
    // The user chose 30 seconds meanwhile; a pop-up reads it.
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(c.next({true, true, 30}), Step::Wait);
    }
    EXPECT_EQ(runUntilAction(c, {true, false, 30}), std::make_pair(31, Step::Lock));
}

// A pop-up that opens in the very second the period runs out keeps the
// accounts: the lock would take the page from under it.
TEST(AutoLockCountdown, NoLockWhileAPopUpIsOpen)
{
    app::AutoLockCountdown c(3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(c.next({true, false, 3}), Step::Wait);
    }
    EXPECT_EQ(c.next({true, true, 3}), Step::Wait);
    EXPECT_EQ(c.remaining(), 3);
    EXPECT_EQ(runUntilAction(c, {true, false, 3}), std::make_pair(4, Step::Lock));
}

// A login request on screen holds nothing: the server decides how long it
// stays listed. The lock comes at period + 1 as without pop-ups.
TEST(AutoLockCountdown, ALoginRequestDoesNotHoldTheLock)
{
    app::AutoLockCountdown c(30);
    Inputs in{true, true, 30};
    in.loginRequest = true;
    EXPECT_EQ(runUntilAction(c, in), std::make_pair(31, Step::Lock));
}

// All accounts removed meanwhile: nothing to hide, the countdown just ends.
TEST(AutoLockCountdown, NoTicketsNoLock)
{
    app::AutoLockCountdown c(5);
    EXPECT_EQ(runUntilAction(c, {false, false, 5}), std::make_pair(7, Step::End));
}

// A timer that counts its ticks and can be stopped, on the manual clock.
struct CountedRun {
    std::shared_ptr<app::AutoLockRun> run;
    std::shared_ptr<std::atomic<int>> ticks = std::make_shared<std::atomic<int>>(0);

    CountedRun(app::ManualClock& clock) : run(std::make_shared<app::AutoLockRun>(120))
    {
        run->SetTimer(clock.Every(1s, [t = ticks] { ++*t; }));
    }
};

TEST(AutoLock, ANewCountdownStopsTheOneBefore)
{
    app::ManualClock clock;
    app::AutoLock slot;
    EXPECT_FALSE(slot.Running());

    CountedRun first(clock);
    slot.Replace(first.run);
    clock.Advance(2s);
    CountedRun second(clock);
    slot.Replace(second.run);
    EXPECT_TRUE(first.run->Stopped());
    EXPECT_TRUE(slot.Running());
    clock.Advance(3s);
    EXPECT_EQ(*first.ticks, 2);
    EXPECT_EQ(*second.ticks, 3);
    EXPECT_EQ(clock.Pending(), 1u);

    // Stopping an ended countdown, and stopping twice, does nothing more.
    slot.Stop();
    slot.Stop();
    second.run->Stop();
    EXPECT_FALSE(slot.Running());
    clock.Advance(5s);
    EXPECT_EQ(*second.ticks, 3);
    EXPECT_EQ(clock.Pending(), 0u);
}

// Stop may come before the timer is handed over; the timer then never ticks.
TEST(AutoLock, StopBeforeTheTimerStopsTheTimer)
{
    app::ManualClock clock;
    auto run = std::make_shared<app::AutoLockRun>(120);
    run->Stop();
    std::atomic<int> ticks{0};
    run->SetTimer(clock.Every(1s, [&ticks] { ++ticks; }));
    clock.Advance(5s);
    EXPECT_EQ(ticks, 0);
}

// Starts and stops from several threads at once leave at most one countdown
// running, and every timer of a replaced one stopped.
TEST(AutoLock, OneCountdownWhateverTheThreads)
{
    app::ManualClock clock;
    app::AutoLock slot;
    std::vector<std::shared_ptr<app::AutoLockRun>> made[4];
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 200; ++i) {
                    if (i % 3 == 2) {
                        slot.Stop();
                        continue;
                    }
                    auto run = std::make_shared<app::AutoLockRun>(120);
                    slot.Replace(run);
                    run->SetTimer(clock.Every(1s, [] {}));
                    made[t].push_back(run);
                }
            });
        }
    }
    int running = 0;
    for (const auto& runs : made) {
        for (const auto& run : runs) {
            running += run->Stopped() ? 0 : 1;
        }
    }
    EXPECT_LE(running, 1);
    EXPECT_EQ(slot.Running(), running == 1);
    EXPECT_EQ(clock.Pending(), static_cast<std::size_t>(running));
}

class LockPeriodLabels : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::path(::testing::TempDir()) / "lockperiod-test";
        service_ = std::make_unique<app::Service>(folder_);
    }
    void TearDown() override { i18n::SetLanguage("ru"); }

    void setPeriod(std::int64_t period)
    {
        service_->vault().Change([&](store::UserData& data) {
            data.Period = period;
        });
    }

    std::filesystem::path folder_;
    std::unique_ptr<app::Service> service_;
};

TEST(LockPeriod, EffectivePeriodDefaultsTo120)
{
    const struct {
        std::int64_t stored, want;
    } cases[] = {{0, 120}, {-30, 120}, {30, 30}, {45, 45}, {600, 600}};
    for (const auto& c : cases) {
        EXPECT_EQ(app::effectivePeriod(c.stored), c.want) << c.stored;
    }
}

// The placeholder names the period in use; anything but the five other
// offered values reads as the default 2 minutes.
TEST_F(LockPeriodLabels, ChoiseLabelNamesTheStoredPeriod)
{
    const struct {
        std::int64_t period;
        const char* en;
        const char* ru;
    } cases[] = {
        {30, "30 seconds", "30 секунд"}, {60, "1 minute", "1 минута"},    {120, "2 minutes", "2 минуты"},
        {180, "3 minutes", "3 минуты"},  {300, "5 minutes", "5 минут"},   {600, "10 minutes", "10 минут"},
        {0, "2 minutes", "2 минуты"},    {45, "2 minutes", "2 минуты"},   {-60, "2 minutes", "2 минуты"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        setPeriod(c.period);
        i18n::SetLanguage("en");
        EXPECT_EQ(service_->choiseLabel(), c.en);
        i18n::SetLanguage("ru");
        EXPECT_EQ(service_->choiseLabel(), c.ru);
    }
}

// A label is read in the language the page shows; a label of the other
// language or any other text gives 0, the default period.
TEST_F(LockPeriodLabels, SavePeriodReadsTheCurrentLanguage)
{
    const struct {
        const char* language;
        const char* label;
        std::int64_t want;
    } cases[] = {
        {"en", "30 seconds", 30}, {"en", "1 minute", 60},  {"en", "2 minutes", 120}, {"en", "3 minutes", 180},
        {"en", "5 minutes", 300}, {"en", "10 minutes", 600}, {"ru", "30 секунд", 30}, {"ru", "10 минут", 600},
        {"en", "30 секунд", 0},   {"ru", "30 seconds", 0},  {"en", "", 0},           {"en", "30 Seconds", 0},
    };
    for (const auto& c : cases) {
        i18n::SetLanguage(c.language);
        EXPECT_EQ(service_->savePeriod(c.label), c.want) << c.language << " \"" << c.label << "\"";
    }
}

}  // namespace
