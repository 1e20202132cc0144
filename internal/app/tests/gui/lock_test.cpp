// Locked means locked: once the accounts leave the screen nothing that began
// on them (a survey answer, the user's answer to a login request) shows
// itself, the lock closes the windows that belong to the accounts, and only
// a right PIN brings the accounts back.

#include <QLineEdit>
#include <QTest>

#include "pushfixture.h"

namespace app::testing {
namespace {

using namespace std::chrono_literals;

constexpr double kAsked = 1'699'999'990.25;

class LockTest : public PushTest {
protected:
    static constexpr const char* kPin = "135790";  // the fixture's PIN in use

    bool onMainPage() { return window->Content() && window->Content()->objectName() == "mainPage"; }
    bool onLockPage() { return count("lockedToolbar") == 1 && count("pinPage") == 1; }
    bool visible(const char* name)
    {
        auto* w = window->findChild<QWidget*>(name);
        return w && w->isVisible();
    }

    void unlock()
    {
        auto* entry = find<QLineEdit>("pinEntry");
        ASSERT_NE(entry, nullptr);
        QTest::keyClicks(entry, kPin);
        click("pinOk");
    }

    // One push account of one server with a login request on screen.
    PushServer& loginRequestOnScreen()
    {
        PushServer& server = newServer();
        addPushAccount(server, "Push Org", "uid-1");
        server.Queue("uid-1", "s-1", "Login", kAsked);
        start();
        EXPECT_EQ(shownWindows().size(), 1u);
        return server;
    }

    // The worker's answers so far are handled and it pauses.
    void answersHandled()
    {
        ASSERT_TRUE(clock->WaitForSleepers(servers.size()));
        drain();
    }
};

// A request the server keeps listing used to hold the countdown for good.
// The lock comes after the period all the same, takes the window and leaves
// no ticket in the shown state; after the PIN the request shows again.
TEST_F(LockTest, TheAutoLockComesWithALoginRequestOnScreenWhichShowsAgainAfterThePin)
{
    PushServer& server = loginRequestOnScreen();
    // A poll under way across the lock, still listing the request when it
    // comes back after it.
    server.Hold();
    const std::size_t polls = server.Polls();
    advance(3s);
    ASSERT_TRUE(server.WaitForPolls(polls + 1));
    advance(118s);
    ASSERT_TRUE(onLockPage());
    EXPECT_TRUE(shownWindows().empty());
    EXPECT_FALSE(window->popupIsActive());
    EXPECT_NE(state(0), parseurl::StateRequestShown);

    server.Release();
    answersHandled();
    EXPECT_TRUE(shownWindows().empty());
    EXPECT_TRUE(onLockPage());

    unlock();
    ASSERT_TRUE(onMainPage());
    // The worker is in its pause, which the new showing of the accounts
    // reuses.
    nextPoll();
    ASSERT_EQ(shownWindows().size(), 1u);
    EXPECT_EQ(shownText("authMetadata"), "Login");
    EXPECT_EQ(state(0), parseurl::StateRequestShown);
}

// A poll the server holds while the user leaves the main page, answered
// later with a pending request: its window must not open over the page the
// user is on, whatever that page is.
struct LeaveCase {
    const char* what;
    std::function<void(LockTest&)> leave;
    const char* page;  // an object of the page that stays on screen
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.what; }

class LateAnswerTest : public LockTest, public ::testing::WithParamInterface<LeaveCase> {
public:
    void openMenu(const char* entry)
    {
        click("settingsButton");
        auto* action = find<QAction>(entry);
        ASSERT_NE(action, nullptr);
        action->trigger();
        drain();
    }
};

TEST_P(LateAnswerTest, OpensNothingOffTheMainPage)
{
    PushServer& server = newServer();
    addPushAccount(server, "Push Org", "uid-1");
    start();
    server.Hold();
    advance(3s);
    ASSERT_TRUE(server.WaitForPolls(2));

    GetParam().leave(*this);
    server.Queue("uid-1", "s-1", "Login", kAsked);
    server.Release();
    answersHandled();
    EXPECT_TRUE(shownWindows().empty());
    EXPECT_FALSE(window->popupIsActive());
    EXPECT_NE(state(0), parseurl::StateRequestShown);
    EXPECT_EQ(count(GetParam().page), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LateAnswerTest,
    ::testing::Values(
        LeaveCase{"lock period page", [](LockTest& t) { static_cast<LateAnswerTest&>(t).openMenu("menuChangePeriod"); },
                  "periodPage"},
        LeaveCase{"language page", [](LockTest& t) { static_cast<LateAnswerTest&>(t).openMenu("menuChangeLanguage"); },
                  "languagePage"},
        LeaveCase{"PIN change", [](LockTest& t) { static_cast<LateAnswerTest&>(t).openMenu("menuChangePin"); },
                  "pinPage"},
        LeaveCase{"lock", [](LockTest& t) { t.service->lockApplication(nullptr, t.window.get()); },
                  "lockedToolbar"}));

// The user answered just before the lock. The answer is sent and its outcome
// recorded, but neither the checking window, the result window nor the error
// page shows over the lock page; the accounts come back only with the PIN.
struct AnswerCase {
    const char* what;
    const char* refusal;  // empty: the server takes the answer
    parseurl::StateAuthToken outcome;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.what; }

class AnswerAtLockTest : public LockTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerAtLockTest, TheOutcomeIsRecordedAndNothingShows)
{
    PushServer& server = loginRequestOnScreen();
    server.RefuseAnswers(GetParam().refusal);
    server.Hold();
    advance(1s);  // the window takes no answer in its first second
    click("authConfirm");
    ASSERT_TRUE(visible("authCheckingPopUp"));

    // Locked while the clock stands, so the held approval's code is still
    // the server's code of the moment when it is let through.
    service->lockApplication(nullptr, window.get());
    drain();
    ASSERT_TRUE(onLockPage());
    EXPECT_FALSE(visible("authCheckingPopUp"));

    server.Release();
    ASSERT_TRUE(server.WaitForAnswers(1));
    ASSERT_TRUE(drainUntil([this] { return !service->pushSurvey().answerUnderWay(); }));
    EXPECT_TRUE(onLockPage());
    EXPECT_EQ(count("errorPage"), 0);
    EXPECT_FALSE(visible("authResultPopUp"));
    EXPECT_FALSE(service->pushSurvey().errorWindowShown());
    EXPECT_EQ(state(0), GetParam().outcome);

    unlock();
    ASSERT_TRUE(onMainPage());
    // The outcome survives the unlock and reaches the file.
    EXPECT_EQ(saved(0)->PAT.State, GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerAtLockTest,
                         ::testing::Values(AnswerCase{"accepted", "", parseurl::StateApproved},
                                           AnswerCase{"refused", "session expired", parseurl::StateAnswerFailed}));

// The result window counts down four seconds; a lock within them closes it
// at once and records the outcome then.
TEST_F(LockTest, TheLockClosesTheResultWindowAndRecordsItsOutcome)
{
    PushServer& server = loginRequestOnScreen();
    advance(1s);  // the window takes no answer in its first second
    click("authDecline");
    ASSERT_TRUE(server.WaitForAnswers(1));
    ASSERT_TRUE(drainUntil([this] { return visible("authResultPopUp"); }));

    service->lockApplication(nullptr, window.get());
    drain();
    ASSERT_TRUE(onLockPage());
    EXPECT_FALSE(visible("authResultPopUp"));
    EXPECT_EQ(state(0), parseurl::StateDeclined);
    EXPECT_FALSE(window->popupIsActive());
    EXPECT_FALSE(service->pushSurvey().answerUnderWay());
}

// Whatever asks for the accounts after the lock (an error page's back arrow,
// a flow that ends by showing the main page) gets the PIN page.
TEST_F(LockTest, NoWayBackToTheAccountsWithoutThePin)
{
    loginRequestOnScreen();
    service->lockApplication(nullptr, window.get());
    drain();
    ASSERT_TRUE(onLockPage());

    service->MainPage(window.get());
    drain();
    EXPECT_TRUE(onLockPage());
    EXPECT_FALSE(onMainPage());

    service->errorPage(true, "Failed to save", Error::New("disk full"), [] {}, window.get());
    click("backButton");
    EXPECT_TRUE(onLockPage());
    EXPECT_FALSE(onMainPage());

    unlock();
    EXPECT_TRUE(onMainPage());
}

}  // namespace
}  // namespace app::testing
