/*
 * Checks which page MainPage puts into the window and where the menu's PIN change leads. Without
 * tickets in the vault MainPage builds the start page, with tickets the account list, so a test
 * prepares the vault or data.cfg first and calls MainPage afterwards. Widgets are looked up by
 * object name, and drain() comes between triggering the menu action and looking at the page it
 * opens.
 */
#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "pinfixture.h"

namespace app::testing {
namespace {

using StartPageTest = PinTest;

TEST_F(StartPageTest, WithoutAccountsTheMainPageIsTheStartPage)
{
    service->MainPage(window.get());
    EXPECT_EQ(window->Content()->objectName(), "startPage");
    // The magnifier and the Add button share the centre line x = 160: 95 + 130 / 2 and 100 + 120 /
    // 2.
    EXPECT_EQ(find("magnifier")->geometry(), QRect(95, 20, 130, 130));
    EXPECT_EQ(find("startHeading")->geometry(), QRect(60, 180, 210, 50));
    EXPECT_EQ(find<QLabel>("startHeading")->text(), "You have no accounts yet");
    EXPECT_EQ(find("startHint")->geometry(), QRect(50, 210, 235, 50));
    EXPECT_EQ(find("startAdd")->geometry(), QRect(100, 310, 120, 50));
    EXPECT_EQ(find<QPushButton>("startAdd")->property("importance").toString(), "high");
}

TEST_F(StartPageTest, WithAccountsTheListIsShown)
{
    ASSERT_TRUE(service->vault().OpenTickets("135790", storedText("135790", 2)));
    service->MainPage(window.get());
    EXPECT_EQ(window->Content()->objectName(), "mainPage");
}

// The menu's "Change PIN" re-reads data.cfg and shows the PIN page in change
// mode under a back arrow that returns to the main page.
TEST_F(StartPageTest, ChangePinFromTheMenu)
{
    writeDataFile(storedText("135790", 0));
    service->MainPage(window.get());
    click("settingsButton");
    auto* change = find<QAction>("menuChangePin");
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->text(), "Change PIN");
    change->trigger();
    drain();
    EXPECT_EQ(count("pinPage"), 1);
    EXPECT_EQ(find<QLabel>("toolbarTitle")->text(), "Change PIN");
    tryPin("135790");
    EXPECT_EQ(count("setPinPage"), 1);
    click("backButton");
    EXPECT_EQ(window->Content()->objectName(), "startPage");
    // Going back before a new PIN is set leaves the old one in force.
    EXPECT_TRUE(service->vault().PinInUseIs("135790"));
}

TEST_F(StartPageTest, ChangePinWhenTheFileCannotBeReadShowsTheErrorPage)
{
    // A folder where data.cfg should be.
    std::filesystem::create_directories(dataFile());
    service->MainPage(window.get());
    click("settingsButton");
    find<QAction>("menuChangePin")->trigger();
    drain();
    EXPECT_EQ(window->Content()->objectName(), "errorPage");
    EXPECT_EQ(find<QLabel>("errorTitle")->text(), "Failed to read the account file");
    // The vault holds no tickets here, so the way back from the error ends at the start page.
    click("backButton");
    EXPECT_EQ(window->Content()->objectName(), "startPage");
}

}  // namespace
}  // namespace app::testing
