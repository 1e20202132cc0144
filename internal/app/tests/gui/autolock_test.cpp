#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <filesystem>

#include "app/push/pushSurvey.h"
#include "app/shell/popup.h"
#include "mainfixture.h"
#include "store/service.h"

namespace app::testing {
namespace {

using namespace std::chrono_literals;

using AutoLockTest = MainPageTest;

// A new store has Period 0: the lock comes 121 seconds after the main page
// is shown, puts the PIN page in locked mode in place of the accounts, and
// stops the list refresh and the push polling. A right PIN brings the main
// page back with a fresh countdown.
TEST_F(AutoLockTest, LocksAfterTheDefaultPeriod)
{
    WorkFlags& flags = service->pushSurvey().workFlags();
    flags.Set("https://push.example", true);

    advance(120s);
    EXPECT_TRUE(onMainPage());
    advance(1s);
    ASSERT_TRUE(onLockPage());
    EXPECT_EQ(find<QLabel>("toolbarTitle")->text(), "Checking application PIN code");
    EXPECT_EQ(count("backButton"), 0);
    // Nothing of the main page runs on: no list refresh, no countdown.
    EXPECT_EQ(clock->Pending(), 0u);
    EXPECT_FALSE(flags.Get("https://push.example"));
    EXPECT_FALSE(service->autoLock.Running());
    // The accounts stay loaded and the PIN in use stays.
    EXPECT_EQ(ticketCount(), 2u);
    EXPECT_TRUE(service->vault().PinInUseIs(kPin));

    // Stopping the ended countdown does nothing, and nothing locks again
    // while the lock page is shown: what the user typed stays.
    service->autoLock.Stop();
    service->autoLock.Stop();
    typeText("pinEntry", "4829");
    advance(600s);
    EXPECT_EQ(entry()->text(), "4829");

    unlock();
    ASSERT_TRUE(onMainPage());
    advance(120s);
    EXPECT_TRUE(onMainPage());
    advance(1s);
    EXPECT_TRUE(onLockPage());
}

// The period chosen on the page is set and saved at once, and applies from
// the next countdown: 31 seconds after the main page for 30 seconds.
TEST_F(AutoLockTest, ChosenPeriodAppliesFromTheNextCountdown)
{
    openMenuEntry("menuChangePeriod");
    auto* selector = find<QComboBox>("periodSelect");
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->placeholderText(), "2 minutes");
    EXPECT_EQ(selector->currentIndex(), -1);
    EXPECT_EQ(options(selector),
              QStringList({"30 seconds", "1 minute", "2 minutes", "3 minutes", "5 minutes", "10 minutes"}));
    EXPECT_EQ(selector->accessibleName(), "Select lock period");
    EXPECT_TRUE(find<QLabel>("periodDescription")->text().startsWith("Choose a convenient period after which"));
    EXPECT_EQ(find("ddlist")->size(), QSize(200, 200));

    choose("periodSelect", "30 seconds");
    EXPECT_EQ(service->vault().Period(), 30);
    store::Service saved;
    ASSERT_TRUE(saved.DecryptData(kPin, salt, *service->vault().getData()));
    EXPECT_EQ(saved.Data.Period, 30);

    click("backButton");
    ASSERT_TRUE(onMainPage());
    advance(30s);
    EXPECT_TRUE(onMainPage());
    advance(1s);
    ASSERT_TRUE(onLockPage());

    unlock();
    openMenuEntry("menuChangePeriod");
    EXPECT_EQ(find<QComboBox>("periodSelect")->placeholderText(), "30 seconds");
}

// An open pop-up holds the countdown at its full length; once it closes the
// whole period runs again before the lock.
TEST_F(AutoLockTest, OpenPopUpHoldsTheCountdown)
{
    advance(100s);
    auto* popup = new PopUp(new QWidget, window.get());
    popup->Show();
    advance(600s);
    EXPECT_TRUE(onMainPage());
    popup->Hide();
    advance(120s);
    EXPECT_TRUE(onMainPage());
    advance(1s);
    EXPECT_TRUE(onLockPage());
}

// The settings pages stop the countdown however long they are shown; their
// back arrow starts a fresh one with the full period.
TEST_F(AutoLockTest, SettingsPagesStopTheCountdown)
{
    const struct {
        const char* entry;
        const char* page;
    } cases[] = {
        {"menuChangePeriod", "periodPage"},
        {"menuChangeLanguage", "languagePage"},
        {"menuChangePin", "pinPage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each round ends locked; the right PIN is what lifts the lock.
        service->accountsScreen.Unlock();
        showMainPage();
        advance(100s);
        openMenuEntry(c.entry);
        EXPECT_FALSE(service->autoLock.Running());
        advance(1000s);
        EXPECT_EQ(count(c.page), 1);
        EXPECT_EQ(count("lockedToolbar"), 0);

        click("backButton");
        ASSERT_TRUE(onMainPage());
        advance(120s);
        EXPECT_TRUE(onMainPage());
        advance(1s);
        EXPECT_TRUE(onLockPage());
    }
}

// Each showing of the main page runs exactly one countdown, the newest: an
// older one left running would lock at its own, earlier time.
TEST_F(AutoLockTest, OnlyTheNewestCountdownRuns)
{
    advance(50s);
    openMenuEntry("menuChangePeriod");
    advance(10s);
    click("backButton");
    advance(5s);
    openMenuEntry("menuChangeLanguage");
    advance(5s);
    click("backButton");
    // The main page built anew without leaving it restarts the count too.
    advance(30s);
    showMainPage();

    advance(120s);
    EXPECT_TRUE(onMainPage());
    advance(1s);
    EXPECT_TRUE(onLockPage());
}

// The lock hides the settings menu if it is open.
TEST_F(AutoLockTest, LockHidesTheSettingsMenu)
{
    click("settingsButton");
    QPointer<QMenu> menu = find<QMenu>("settingMenu");
    ASSERT_TRUE(menu && menu->isVisible());
    clock->Advance(121s);
    // Only the posted calls: the old page and its menu are deleted later.
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->isVisible());
    drain();
    EXPECT_TRUE(onLockPage());
}

// data.cfg cannot be read at lock time: the error page, whose back arrow
// tries the lock again and never shows the accounts.
TEST_F(AutoLockTest, UnreadableFileAtLockTimeShowsTheErrorPage)
{
    std::filesystem::remove(dataFile());
    std::filesystem::create_directories(dataFile());
    advance(121s);
    ASSERT_EQ(count("errorPage"), 1);
    EXPECT_EQ(find<QLabel>("errorTitle")->text(), "Failed to retrieve data");
    EXPECT_FALSE(service->autoLock.Running());

    click("backButton");
    EXPECT_EQ(count("errorPage"), 1);
    EXPECT_FALSE(onMainPage());

    std::filesystem::remove(dataFile());
    ASSERT_TRUE(service->vault().SaveTickets());
    click("backButton");
    ASSERT_TRUE(onLockPage());
    unlock();
    EXPECT_TRUE(onMainPage());
}

}  // namespace
}  // namespace app::testing
