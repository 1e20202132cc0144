// Push login approval against real loopback push servers: the survey opens
// the login-request window, the user answers, the server checks the signed
// answer, and the ticket's push state follows.

#include <QProgressBar>
#include <QTextEdit>
#include <random>

#include "client/tests/testserver.h"
#include "pushfixture.h"

namespace app::testing {
namespace {

using namespace std::chrono_literals;
using parseurl::StateAuthToken;

// 2023-11-14 22:13:20 UTC, 20 seconds into a 30-second step.
constexpr double kAsked = 1'699'999'990.25;

// Gives the plain tests a suite of their own, because PushTest is also the base of the
// parameterised suites below.
class PushSurveyTest : public PushTest {};

// Both accounts have a request waiting before the first poll, so that one poll brings two
// candidates and the test can see that a single window opens, for the first account.
TEST_F(PushSurveyTest, APendingRequestOpensOneWindowWithItsDetails)
{
    PushServer& server = newServer();
    addPushAccount(server, "Push Org", "uid-1");
    addPushAccount(server, "Other Org", "uid-2");
    server.Queue("uid-1", "s-1", "Login from 10.0.0.1", kAsked);
    server.Queue("uid-2", "s-2", "Login from 10.0.0.2", kAsked);
    start();

    // An ASSERT, because the text checks below read from the one window on screen and mean nothing
    // with none or several.
    ASSERT_EQ(shownWindows().size(), 1u);
    EXPECT_EQ(shownText("authFor"), "For Push Org");
    EXPECT_EQ(shownText("authMetadata"), "Login from 10.0.0.1");
    EXPECT_TRUE(shownText("authDate").startsWith("Date: "));
    EXPECT_TRUE(shownText("authTime").startsWith("Time: "));
    // StateRequestShown marks the ticket whose window is up. The second ticket must not carry it,
    // although its request arrived in the same answer.
    EXPECT_EQ(state(0), parseurl::StateRequestShown);
    EXPECT_NE(state(1), parseurl::StateRequestShown);
    EXPECT_TRUE(window->popupIsActive());
    // One poll asks for both tokens of a server, in the order the accounts were added.
    EXPECT_EQ(server.PolledTokens().front(), (std::vector<std::string>{"uid-1", "uid-2"}));
    // The colour is looked up by server address and may be absent, so its presence is asserted
    // before the next line dereferences it.
    ASSERT_TRUE(service->SM.Load(server.Address()).has_value());
    EXPECT_EQ(service->SM.Load(server.Address())->color, blue);

    // The same requests at the next poll change nothing.
    nextPoll();
    EXPECT_EQ(shownWindows().size(), 1u);
    EXPECT_EQ(shownText("authFor"), "For Push Org");
}

TEST_F(PushSurveyTest, ApprovalSendsACheckedAnswerThenTheResultClosesAfterFourSeconds)
{
    PushServer& server = newServer();
    addPushAccount(server, "Push Org", "uid-1");
    server.Queue("uid-1", "s-1", "Login", kAsked);
    start();
    advance(1s);  // the buttons come alive a second after the window appears

    // With the server held, the answer stays under way long enough for the checking window to be
    // seen. Otherwise the result could replace it before the checks below run.
    server.Hold();
    click("authConfirm");
    EXPECT_TRUE(shownWindows().empty());
    auto* checking = find<PopUp>("authCheckingPopUp");
    ASSERT_TRUE(checking && checking->isVisible());
    EXPECT_EQ(find<QProgressBar>("authProgress")->maximum(), 0);  // moving, not filling
    server.Release();
    // Two waits are needed: the first for the answer to arrive at the server, the second for the
    // GUI events that turn the server's reply into the result window.
    ASSERT_TRUE(server.WaitForAnswers(1));
    ASSERT_TRUE(drainUntil([this] { return count("authResultPopUp") == 1; }));
    const auto answer = server.Answers().front();
    EXPECT_TRUE(answer.accepted);
    EXPECT_EQ(answer.problem, "");
    EXPECT_EQ(answer.sessionID, "s-1");

    auto* result = find<PopUp>("authResultPopUp");
    EXPECT_EQ(result->findChild<QLabel*>("authResultTitle")->text(), "Successful");
    auto* countdown = result->findChild<QLabel*>("authAutoClose");
    // The number lags the clock by a second: it reads 3 on opening, 2 after two seconds and 1
    // after three, and the window closes at four.
    EXPECT_TRUE(countdown->text().endsWith("3 seconds"));
    advance(2s);
    EXPECT_TRUE(countdown->text().endsWith("2 seconds"));
    advance(1s);
    // The singular is part of the check: "1 seconds" would not end with this text.
    EXPECT_TRUE(countdown->text().endsWith("1 second"));
    // The poll at three seconds no longer lists the answered request; the
    // result window, not the survey, settles the ticket.
    EXPECT_EQ(state(0), parseurl::StateRequestShown);
    // The fourth second closes the result window, and with that the ticket gets its final state,
    // checked below.
    advance(1s);
    EXPECT_EQ(count("authResultPopUp"), 0);
    EXPECT_FALSE(window->popupIsActive());

    // Approved at 1'700'000'000: the step ends at 1'700'000'010.
    const auto stepEnd = std::chrono::sys_seconds(std::chrono::seconds(1'700'000'010));
    // The same checks run on the ticket in memory and on the one read back from data.cfg. saved()
    // first waits for background saves, so a save still under way is not missed.
    for (const auto& t : {service->vault().TicketAt(0), saved(0)}) {
        EXPECT_EQ(t->PAT.State, parseurl::StateApproved);
        // GenTime holds the end of the approval's 30-second step, not the moment of the click.
        // Step ends are multiples of 30, and 1'700'000'010 is 30 times 56'666'667, so an approval
        // a second or two later gives the same value.
        EXPECT_EQ(t->PAT.GenTime.Seconds, stepEnd);
    }
}

TEST_F(PushSurveyTest, DeclineIsSignedAndLeavesTheLastApprovalAlone)
{
    PushServer& server = newServer();
    addPushAccount(server, "Push Org", "uid-1");
    parseurl::Time earlier;
    // 1'699'999'980 is a multiple of 30, so it is the end of the previous step and already past
    // when the window opens.
    earlier.Seconds = std::chrono::sys_seconds(std::chrono::seconds(1'699'999'980));
    // Set before start(), which saves the tickets, so the value is also in data.cfg when the
    // survey begins.
    service->vault().TicketAt(0)->PAT.GenTime = earlier;
    server.Queue("uid-1", "s-1", "Login", kAsked);
    start();
    // The last approval lies in an earlier step: nothing to wait for but the
    // window's first second.
    advance(1s);
    EXPECT_TRUE(find<QPushButton>("authConfirm")->isEnabled());

    click("authDecline");
    ASSERT_TRUE(server.WaitForAnswers(1));
    ASSERT_TRUE(drainUntil([this] { return count("authResultPopUp") == 1; }));
    EXPECT_FALSE(server.Answers().front().accepted);
    EXPECT_EQ(server.Answers().front().problem, "");
    EXPECT_EQ(find<QLabel>("authResultTitle")->text(), "Declined");
    advance(4s);
    EXPECT_EQ(count("authResultPopUp"), 0);
    const auto t = saved(0);
    EXPECT_EQ(t->PAT.State, parseurl::StateDeclined);
    // A decline changes the state but must not write GenTime. If it did, the next request would
    // have to wait although no code was used up by an approval.
    EXPECT_EQ(t->PAT.GenTime, earlier);
}

TEST_F(PushSurveyTest, ARefusedAnswerShowsTheErrorPageAndFailsTheTicketOnLeaving)
{
    PushServer& server = newServer();
    addPushAccount(server, "Push Org", "uid-1");
    server.Queue("uid-1", "s-1", "Login", kAsked);
    server.RefuseAnswers("session expired");
    start();
    advance(1s);

    click("authConfirm");
    ASSERT_TRUE(drainUntil([this] { return count("errorPage") == 1; }));
    // The error page takes the place of the checking window, which must not stay behind on top of
    // it.
    EXPECT_EQ(count("authCheckingPopUp"), 0);
    EXPECT_EQ(find<QLabel>("errorTitle")->text(), "Failed to confirm/decline authentication.");
    EXPECT_EQ(find<QTextEdit>("errorText")->toPlainText(),
              "The server answered with an error (status 500)\nsession expired");
    // The survey keeps a flag for as long as its error page is up. The back button has to clear
    // it, as checked below.
    EXPECT_TRUE(service->pushSurvey().errorWindowShown());

    click("backButton");
    EXPECT_EQ(window->Content()->objectName(), "mainPage");
    EXPECT_FALSE(service->pushSurvey().errorWindowShown());
    EXPECT_FALSE(window->popupIsActive());
    // The failure is looked for in the saved ticket, and only after the page has been left.
    EXPECT_EQ(saved(0)->PAT.State, parseurl::StateAnswerFailed);
}

// The window goes when its request is no longer listed, whatever the reason.
struct WithdrawCase {
    const char* what;
    // Applied between two polls, while the window is open, to change what the next poll brings
    // back.
    std::function<void(PushServer&)> server;
    // True where the poll itself fails. A poll that succeeds without our request leaves the server
    // blue.
    bool red;
};

// GoogleTest finds this overload through the type's namespace and uses it to name the case in its
// messages. Without it, a failure would print the raw bytes of the struct.
void PrintTo(const WithdrawCase& c, std::ostream* os) { *os << c.what; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one PushTest already has.
class PushWithdrawTest : public PushTest, public ::testing::WithParamInterface<WithdrawCase> {};

TEST_P(PushWithdrawTest, TheWindowClosesAndTheTicketIsWithdrawn)
{
    PushServer& server = newServer();
    addPushAccount(server, "Push Org", "uid-1");
    server.Queue("uid-1", "s-1", "Login", kAsked);
    start();
    // The window has to be up first, or the check that it is gone after the next poll would pass
    // without proving anything.
    ASSERT_EQ(shownWindows().size(), 1u);

    GetParam().server(server);
    nextPoll();
    EXPECT_TRUE(shownWindows().empty());
    EXPECT_FALSE(window->popupIsActive());
    // A failed poll ends in the same state as a real withdrawal; what tells the two apart is the
    // server's colour below.
    EXPECT_EQ(saved(0)->PAT.State, parseurl::StateRequestWithdrawn);
    const auto colour = service->SM.Load(server.Address());
    ASSERT_TRUE(colour.has_value());
    EXPECT_EQ(colour->color, GetParam().red ? red : blue);
    if (GetParam().red) {
        // At the list's next refresh the card's error button shows the
        // server's error.
        advance(1s);
        card(0)->errorButton->click();
        drain();
        EXPECT_EQ(find<QTextEdit>("errorText")->toPlainText(),
                  "The server answered with an error (status 500)\nmaintenance");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, PushWithdrawTest,
    ::testing::Values(WithdrawCase{"withdrawn", [](PushServer& s) { s.Withdraw("s-1"); }, false},
                      WithdrawCase{"a poll fails", [](PushServer& s) { s.FailPolls(500, R"({"message":"maintenance"})"); },
                                   true},
                      WithdrawCase{"first listed token is none of ours",
                                   [](PushServer& s) {
                                       // The element is well formed, so what leaves us without a
                                       // request is the unknown token, not a parsing error. The
                                       // poll counts as a success, hence no red.
                                       s.ListVerbatim(nlohmann::json::parse(
                                           R"([{"tokenUID":"stranger","sessionID":"x","metadata":"m","time":1}])"));
                                   },
                                   false}));

TEST_F(PushSurveyTest, ARecentApprovalMakesTheButtonsWaitForTheNextStep)
{
    PushServer& server = newServer();
    addPushAccount(server, "Push Org", "uid-1");
    parseurl::Time stepEnd;
    stepEnd.Seconds = std::chrono::sys_seconds(std::chrono::seconds(1'700'000'020));
    // Twenty seconds ahead of the test clock, which gives the 20 in the first wait text below.
    service->vault().TicketAt(0)->PAT.GenTime = stepEnd;
    server.Queue("uid-1", "s-1", "Login", kAsked);
    start();

    auto* confirm = find<QPushButton>("authConfirm");
    auto* decline = find<QPushButton>("authDecline");
    auto* wait = find<QLabel>("authWait");
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_FALSE(decline->isEnabled());
    EXPECT_EQ(wait->text(), "It is possible to retry authentication via 20 seconds");
    server.Hold();
    advance(1s);
    // The first tick does not lower the number. After tick n the label reads 21 - n: 20 at tick 1,
    // 19 at tick 2, 1 at tick 20, and at tick 21 the text goes and both buttons come alive.
    EXPECT_EQ(wait->text(), "It is possible to retry authentication via 20 seconds");
    advance(1s);
    EXPECT_EQ(wait->text(), "It is possible to retry authentication via 19 seconds");
    advance(18s);
    EXPECT_EQ(wait->text(), "It is possible to retry authentication via 1 second");
    EXPECT_FALSE(confirm->isEnabled());
    advance(1s);  // tick 21
    EXPECT_TRUE(confirm->isEnabled());
    EXPECT_TRUE(decline->isEnabled());
    EXPECT_EQ(wait->text(), "");
    server.Release();
}

TEST_F(PushSurveyTest, TwoServersShowOneWindowAtATime)
{
    PushServer& a = newServer();
    PushServer& b = newServer();
    addPushAccount(a, "Org A", "uid-a");
    addPushAccount(b, "Org B", "uid-b");
    a.Queue("uid-a", "s-a", "Login A", kAsked);
    b.Queue("uid-b", "s-b", "Login B", kAsked);
    start();
    ASSERT_EQ(shownWindows().size(), 1u);
    // Which server's answer is handled first depends on the worker threads, so the winner is
    // recorded here rather than assumed.
    const QString first = shownText("authFor");

    advance(1s);
    click("authDecline");
    ASSERT_TRUE(drainUntil([this] { return count("authResultPopUp") == 1; }));
    // The result window opened at second 1 and stays until second 5. This poll brings the clock to
    // second 4, so the other server's request still finds it in the way.
    nextPoll();
    EXPECT_TRUE(shownWindows().empty());  // the result window is still up
    nextPoll();  // it closed a second into this pause
    ASSERT_EQ(shownWindows().size(), 1u);
    EXPECT_NE(shownText("authFor"), first);
}

TEST_F(PushSurveyTest, LeavingTheMainPageEndsEveryWorkerAfterItsPauseAndReturningDoesNotDoubleThem)
{
    PushServer& a = newServer();
    PushServer& b = newServer();
    addPushAccount(a, "Org A", "uid-a");
    addPushAccount(b, "Org B", "uid-b");
    start();
    // One worker runs for each server address, not for each account.
    EXPECT_EQ(service->workers().Running(), 2u);

    // Left and shown again within the pause: the same two workers go on.
    service->leaveMainPage();
    showMain();
    nextPoll();
    // One poll from start() and one from nextPoll(). A second set of workers started by the return
    // to the page would push the count higher.
    EXPECT_EQ(a.Polls(), 2u);
    EXPECT_EQ(b.Polls(), 2u);
    EXPECT_EQ(service->workers().Running(), 2u);

    service->leaveMainPage();
    // Leaving does not interrupt a pause. Each worker wakes after its three seconds, finds the
    // page left and ends without asking again, so both counts stay at 2.
    advance(3s);
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(a.Polls(), 2u);
    EXPECT_EQ(b.Polls(), 2u);
}

TEST_F(PushSurveyTest, ANewAccountOnAPolledServerJoinsTheNextQuestion)
{
    PushServer& server = newServer();
    addPushAccount(server, "Push Org", "uid-1");
    start();
    addPushAccount(server, "Push Org", "uid-2");
    // The address already has a worker, so the token is handed to that one and the count below
    // stays at 1.
    service->newAuthSurverRequest(server.Address(), parseurl::AccountKind::Push, "uid-2", window.get());
    EXPECT_EQ(service->workers().Running(), 1u);
    // The list for the poll after this pause was taken before the addition.
    nextPoll();
    EXPECT_EQ(server.PolledTokens().back(), (std::vector<std::string>{"uid-1"}));
    nextPoll();
    EXPECT_EQ(server.PolledTokens().back(), (std::vector<std::string>{"uid-1", "uid-2"}));
}

// The rule of one window at a time rests on the ticket state and spans servers: a ticket of A
// marked as shown blocks B, even with no window on screen.
TEST_F(PushSurveyTest, ATicketLeftInTheShownStateHoldsBackEveryWindowUntilItsServerWithdrawsIt)
{
    PushServer& a = newServer();
    PushServer& b = newServer();
    addPushAccount(a, "Org A", "uid-a");
    addPushAccount(b, "Org B", "uid-b");
    service->vault().TicketAt(0)->PAT.State = parseurl::StateRequestShown;  // saved so by a past run
    a.Queue("uid-a", "s-a", "Login A", kAsked);  // still listed
    b.Queue("uid-b", "s-b", "Login B", kAsked);
    start();
    EXPECT_TRUE(shownWindows().empty());

    a.Withdraw("s-a");
    nextPoll();
    EXPECT_EQ(state(0), parseurl::StateRequestWithdrawn);
    // In the round that withdraws A's request, B's answer may be handled before A's and still find
    // the way blocked. One more poll makes the outcome independent of that order.
    nextPoll();
    ASSERT_EQ(shownWindows().size(), 1u);
    EXPECT_EQ(shownText("authFor"), "For Org B");
}

// Whatever a server lists, only a well-formed request for one of our tokens
// opens a window, and nothing is lost.
struct ListCase {
    const char* what;
    std::string list;  // JSON of the listed requests
    bool opens;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.what; }

// Our request comes last, after 10,000 others, so a search that stops at the first unknown token
// or cuts the list short would miss it.
std::string manyStrangers()
{
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < 10000; ++i) {
        // nlohmann::json turns a braced list of pairs that each start with a string into an
        // object, so each push adds one request.
        list.push_back({{"tokenUID", "stranger-" + std::to_string(i)}, {"sessionID", "s"}, {"metadata", "m"},
                        {"time", i}});
    }
    list.push_back({{"tokenUID", "uid-1"}, {"sessionID", "s"}, {"metadata", "m"}, {"time", 1}});
    return list.dump();
}

class PushListTest : public PushTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(PushListTest, OnlyAWellFormedRequestForOurTokenOpensAWindow)
{
    PushServer& server = newServer();
    addPushAccount(server, "Push Org", "uid-1");
    addPushAccount(server, "Push Org", "uid-2");
    server.ListVerbatim(nlohmann::json::parse(GetParam().list));
    start();
    EXPECT_EQ(shownWindows().size(), GetParam().opens ? 1u : 0u);
    EXPECT_EQ(window->popupIsActive(), GetParam().opens);
    // Both accounts must still be in the store after the list is handled, whatever it held.
    EXPECT_EQ(accountsInStore(), (std::vector<std::string>{"uid-1", "uid-2"}));
    // Blue even when the list holds nothing usable: bad elements are skipped and do not make the
    // poll a failure.
    EXPECT_EQ(service->SM.Load(server.Address())->color, blue);
}

// Adjacent string literals join, so a case supplies just the members it varies.
// REQ(R"("metadata":"m","time":1)") becomes
// {"tokenUID":"uid-1","sessionID":"s","metadata":"m","time":1}.
#define REQ(fields) R"({"tokenUID":"uid-1","sessionID":"s",)" fields "}"
// In the first case only the last element is usable; the others have the wrong type, lack members,
// or carry a time or metadata of the wrong type. Negative and fractional times are accepted, while
// 1e300 is valid JSON but far beyond any 64-bit count of seconds, so no window opens.
INSTANTIATE_TEST_SUITE_P(
    Lists, PushListTest,
    ::testing::Values(
        ListCase{"malformed elements skipped", "[1, \"uid-1\", null, {}, " REQ(R"("metadata":"m","time":"1")") ", " REQ(
                                                   R"("metadata":5,"time":1)") ", " REQ(R"("metadata":"m","time":1)") "]",
                 true},
        ListCase{"negative time", "[" REQ(R"("metadata":"m","time":-86400)") "]", true},
        ListCase{"fractional time", "[" REQ(R"("metadata":"m","time":1699999990.99)") "]", true},
        ListCase{"huge time", "[" REQ(R"("metadata":"m","time":1e300)") "]", false},
        ListCase{"a token we do not hold", R"([{"tokenUID":"x","sessionID":"s","metadata":"m","time":1}])", false},
        ListCase{"10,000 strangers, then ours", manyStrangers(), true}));
#undef REQ

TEST_F(PushSurveyTest, AServerThatCannotBeReachedTurnsRedAndKeepsItsWorker)
{
    PushServer& server = newServer();  // only for its clock-driven pacing
    addPushAccount(server, "Push Org", "uid-1");
    const std::string closed = clienttest::ClosedAddress();
    parseurl::OtpURL gone = push(closed);
    gone.AT.TokenUID = "uid-gone";
    add(std::move(gone));
    start();
    // start() waits for the polls of the servers in the fixture's list, and the closed address is
    // not among them. Its failure is awaited here through the colour it leaves.
    ASSERT_TRUE(drainUntil([&] { return service->SM.Load(closed).has_value(); }));
    EXPECT_EQ(service->SM.Load(closed)->color, red);
    // One worker for each address: a failed connection must not end its worker, or the server
    // could not recover later.
    EXPECT_EQ(service->workers().Running(), 2u);
    EXPECT_TRUE(shownWindows().empty());
}

// Five servers with ten accounts each, 200 polls each, answers coming back
// in whatever order the worker threads make, requests queued and withdrawn
// at random and now and then answered: never a second window, never a lost
// ticket.
TEST_F(PushSurveyTest, StressFiveServersFiftyAccounts)
{
    // The fixed seed repeats the same sequence of random numbers on each run; the order in which
    // the threads answer still varies.
    std::mt19937 random(20261215);
    for (int s = 0; s < 5; ++s) {
        PushServer& server = newServer();
        for (int i = 0; i < 10; ++i) {
            // Numbers run from 0 to 49 without overlap: account 7 of server 3 is uid-37.
            addPushAccount(server, "Org " + std::to_string(s), "uid-" + std::to_string(s * 10 + i));
        }
    }
    start();
    // Six hundred seconds pass: the auto-lock, which a login window no
    // longer holds off, would end the survey after two minutes.
    service->autoLock.Stop();
    int sessions = 0;
    for (int round = 0; round < 200; ++round) {
        // Server and account are drawn separately, so a request is often queued at a server to
        // which that account was never added.
        auto& server = *servers[random() % servers.size()];
        const int account = static_cast<int>(random() % 50);
        if (random() % 2 == 0) {
            server.Queue("uid-" + std::to_string(account), "s-" + std::to_string(++sessions), "Login", kAsked);
        } else {
            // Adding 1 avoids a division by zero while no session exists yet. Sessions count from
            // 1, so s-0 matches none, and a drawn session may sit at another server or be gone
            // already.
            server.Withdraw("s-" + std::to_string(random() % (sessions + 1)));
        }
        // The order of the conditions matters: the button is looked up only once a window is known
        // to be up. It may still be disabled, in the window's first second or after a recent
        // approval.
        if (random() % 8 == 0 && shownWindows().size() == 1 && find<QPushButton>("authConfirm")->isEnabled()) {
            // The answer reaches its server before the time moves on, so
            // the code it carries is the server's code of the moment.
            std::size_t answers = 0;
            // The window may belong to any of the servers, so answers are totalled over all five
            // and the wait below looks for a rise in that total.
            for (const auto& s : servers) {
                answers += s->Answers().size();
            }
            click(random() % 2 ? "authConfirm" : "authDecline");
            ASSERT_TRUE(drainUntil([&] {
                std::size_t now = 0;
                for (const auto& s : servers) {
                    now += s->Answers().size();
                }
                return now > answers && count("authResultPopUp") == 1;
            }));
        }
        nextPoll();
        ASSERT_LE(shownWindows().size(), 1u) << "round " << round;
        int shownState = 0;
        for (const auto& item : service->vault().Iter()) {
            // The comparison adds 0 or 1, which counts the tickets marked as shown. More than one
            // would mean two servers' answers had both claimed the window.
            shownState += item.Value->PAT.State == parseurl::StateRequestShown;
        }
        ASSERT_LE(shownState, 1) << "round " << round;
    }
    EXPECT_EQ(service->vault().ticketCount(), 50u);
    // Saves may still be running in the background, and data.cfg must be complete before its
    // tickets are counted.
    ASSERT_TRUE(workersDoneExceptSurvey());
    EXPECT_EQ(savedTickets().size(), 50u);
}

}  // namespace
}  // namespace app::testing
