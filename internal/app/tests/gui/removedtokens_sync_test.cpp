// The removed-tokens sync against real loopback servers: what is asked, what
// each answer deletes, and that a pending question never holds up shutdown.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "client/tests/testserver.h"
#include "listfixture.h"

namespace app::testing {
namespace {

using namespace std::chrono_literals;

// One account: its name, server and token.
struct Account {
    std::string name;
    std::string address;
    std::string tokenUID;
};

class RemovedTokensSyncTest : public ListTest {
protected:
    void addAccounts(const std::vector<Account>& accounts)
    {
        for (const auto& a : accounts) {
            parseurl::OtpURL t = TotpTicket("Org", a.name);
            t.AT.Address = a.address;
            t.AT.TokenUID = a.tokenUID;
            add(std::move(t));
        }
        ASSERT_TRUE(service->vault().SaveTickets());
    }
    // What start-up does after a right PIN.
    void unlocked()
    {
        service->removeTokenSurvey(window.get());
        service->MainPage(window.get());
        drain();
    }
    // Runs the event loop until every worker is done, within a generous
    // bound.
    std::vector<std::string> savedAccounts()
    {
        std::vector<std::string> names;
        for (const auto& t : savedTickets()) {
            names.push_back(t->Account);
        }
        return names;
    }
    std::string page() { return window->Content()->objectName().toStdString(); }
};

TEST_F(RemovedTokensSyncTest, NoServerToAskSendsNothing)
{
    clienttest::TestServer server;
    // A token without a server, a server without a token, a plain account.
    addAccounts({{"a", "", "uid-a"}, {"b", server.Address(), ""}, {"c", "", ""}});
    unlocked();
    EXPECT_EQ(service->workers().Running(), 0u);
    ASSERT_TRUE(workersDone());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(accountsInStore(), (std::vector<std::string>{"a", "b", "c"}));
}

struct AnswerCase {
    const char* what;
    clienttest::Reply reply;
    std::vector<std::string> left;  // accounts after the answer, also in data.cfg
    const char* page;
    const char* logged;  // part of the one log line; null: no line
};

// Failures name the case, not its bytes.
void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.what;
}

class RemovedTokensAnswerTest : public RemovedTokensSyncTest,
                                public ::testing::WithParamInterface<AnswerCase> {};

// Tickets "first" and "twin" share the token "dup"; "empty" has an empty
// token at the same server, which no answer element can name.
TEST_P(RemovedTokensAnswerTest, AppliesTheAnswer)
{
    const AnswerCase& c = GetParam();
    clienttest::TestServer server;
    server.SetReply(c.reply);
    addAccounts({{"first", server.Address(), "dup"},
                 {"twin", server.Address(), "dup"},
                 {"other", server.Address(), "uid-o"},
                 {"empty", server.Address(), ""}});
    const std::string fileBefore = fileText();

    ::testing::internal::CaptureStderr();
    unlocked();
    ASSERT_TRUE(workersDone());
    const std::string log = ::testing::internal::GetCapturedStderr();

    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Path, "/getRemovedTokens");
    EXPECT_EQ(server.Requests()[0].Body, R"({"tokenUIDs":["dup","dup","uid-o",""]})");
    EXPECT_EQ(accountsInStore(), c.left);
    EXPECT_EQ(savedAccounts(), c.left);
    EXPECT_EQ(page(), c.page);
    if (c.logged) {
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_EQ(fileText(), fileBefore);
    } else {
        EXPECT_EQ(log, "");
    }
}

const std::vector<std::string> kAll{"first", "twin", "other", "empty"};

INSTANTIATE_TEST_SUITE_P(
    Answers, RemovedTokensAnswerTest,
    ::testing::Values(
        AnswerCase{"shared token: only the first holder goes",
                   {200, R"({"tokens":[{"tokenUID":"dup","extra":1}]})"},
                   {"twin", "other", "empty"}, "mainPage", nullptr},
        AnswerCase{"listed twice: both holders go, one per element",
                   {200, R"({"tokens":[{"tokenUID":"dup"},{"tokenUID":"dup"}]})"},
                   {"other", "empty"}, "mainPage", nullptr},
        AnswerCase{"elements naming no token are skipped",
                   {200, R"({"tokens":[1,"dup",null,[],{},{"tokenUID":7},{"tokenUID":""},{"tokenUID":"unknown"},
                              {"tokenUID":"DUP"},{"tokenUID":"uid-o"}]})"},
                   {"first", "twin", "empty"}, "mainPage", nullptr},
        AnswerCase{"no tokens", {200, R"({"tokens":[]})"}, kAll, "mainPage", nullptr},
        AnswerCase{"not found", {404, "missing"}, kAll, "mainPage", "getRemovedTokens"},
        AnswerCase{"server error: its message on one line",
                   {500, R"({"message":"store\nbroken"})"}, kAll, "mainPage", "store broken"},
        AnswerCase{"tokens not a list", {200, R"({"tokens":{"tokenUID":"dup"}})"}, kAll, "mainPage",
                   "getRemovedTokens"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(RemovedTokensSyncTest, EveryAccountRemovedShowsTheStartPage)
{
    clienttest::TestServer server;
    server.SetReply({200, R"({"tokens":[{"tokenUID":"u2"},{"tokenUID":"u1"}]})"});
    server.Hold();
    addAccounts({{"a", server.Address(), "u1"}, {"b", server.Address(), "u2"}});
    unlocked();
    ASSERT_TRUE(server.WaitForRequests(1));
    ASSERT_EQ(page(), "mainPage");
    // The user is asked about deleting a card the server is withdrawing: the
    // question goes with the page of that card.
    QTest::mouseClick(find<AccountList>("accountList")->CardAt(0)->deleteButton, Qt::LeftButton);
    ASSERT_TRUE(window->popupIsActive());
    server.Release();
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(page(), "startPage");
    EXPECT_FALSE(window->popupIsActive());
    EXPECT_TRUE(accountsInStore().empty());
    EXPECT_TRUE(savedTickets().empty());
    EXPECT_EQ(clock->Pending(), 0u) << "the main page's timers must stop";
}

// The server withdraws the only account while data.cfg cannot be written:
// the start page shows as after any removal, not the emptied list's last
// card with its refresh stopped.
TEST_F(RemovedTokensSyncTest, LastAccountRemovedWithAFailedSaveShowsTheStartPage)
{
    clienttest::TestServer server;
    server.SetReply({200, R"({"tokens":[{"tokenUID":"u1"}]})"});
    server.Hold();
    addAccounts({{"a", server.Address(), "u1"}});
    // A folder where data.cfg belongs: the save cannot put its file there.
    std::filesystem::remove(dataFile());
    std::filesystem::create_directories(dataFile());
    unlocked();
    ASSERT_TRUE(server.WaitForRequests(1));
    ASSERT_EQ(page(), "mainPage");

    ::testing::internal::CaptureStderr();
    server.Release();
    ASSERT_TRUE(workersDone());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(page(), "startPage");
    EXPECT_EQ(window->findChild<AccountList*>("accountList"), nullptr);
    EXPECT_TRUE(accountsInStore().empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(clock->Pending(), 0u) << "the main page's timers must stop";
}

// Two organisations that both gave a token the UID "7": each answer acts on
// its own server's accounts only, and a token the server was not asked
// about is none of its business. B's account comes first, where a lookup
// by token UID alone would find it.
struct SameTokenCase {
    const char* what;
    const char* answerOfA;  // "tokens" of A's answer; B lists nothing
    std::vector<std::string> left;
};

void PrintTo(const SameTokenCase& c, std::ostream* os) { *os << c.what; }

class RemovedSameTokenTest : public RemovedTokensSyncTest, public ::testing::WithParamInterface<SameTokenCase> {};

TEST_P(RemovedSameTokenTest, EachServerRemovesOnlyItsOwnAccounts)
{
    clienttest::TestServer a;
    clienttest::TestServer b;
    a.SetReply({200, std::string(R"({"tokens":)") + GetParam().answerOfA + "}"});
    b.SetReply({200, R"({"tokens":[]})"});
    addAccounts({{"b7", b.Address(), "7"}, {"b-only", b.Address(), "x"}, {"a7", a.Address(), "7"},
                 {"a-keep", a.Address(), "k"}});
    unlocked();
    ASSERT_TRUE(workersDone());
    ASSERT_EQ(a.Requests().size(), 1u);
    EXPECT_EQ(a.Requests()[0].Body, R"({"tokenUIDs":["7","k"]})");
    EXPECT_EQ(accountsInStore(), GetParam().left);
    EXPECT_EQ(savedAccounts(), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, RemovedSameTokenTest,
    ::testing::Values(SameTokenCase{"A withdraws its 7", R"([{"tokenUID":"7"}])", {"b7", "b-only", "a-keep"}},
                      SameTokenCase{"A names B's token", R"([{"tokenUID":"x"}])", {"b7", "b-only", "a7", "a-keep"}},
                      SameTokenCase{"A names its 7 twice", R"([{"tokenUID":"7"},{"tokenUID":"7"}])",
                                    {"b7", "b-only", "a-keep"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Both questions are open at the same time; each answer deletes its own
// server's account.
TEST_F(RemovedTokensSyncTest, TwoServersAnsweringAtOnceAreBothApplied)
{
    clienttest::TestServer one;
    clienttest::TestServer two;
    one.SetReply({200, R"({"tokens":[{"tokenUID":"u1"}]})"});
    two.SetReply({200, R"({"tokens":[{"tokenUID":"u2"}]})"});
    one.Hold();
    two.Hold();
    addAccounts({{"a", one.Address(), "u1"}, {"keep", one.Address(), "k"}, {"b", two.Address(), "u2"}});
    unlocked();
    ASSERT_TRUE(one.WaitForRequests(1));
    ASSERT_TRUE(two.WaitForRequests(1));
    one.Release();
    two.Release();
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(accountsInStore(), (std::vector<std::string>{"keep"}));
    EXPECT_EQ(savedAccounts(), (std::vector<std::string>{"keep"}));
    EXPECT_EQ(find<QLabel>("countLabel")->text(), "Count: 1");
}

// The request's own time-out is a minute; closing the program must not wait
// for it, nor log the cut-short request as a failure.
TEST_F(RemovedTokensSyncTest, PendingQuestionEndsWithTheService)
{
    clienttest::TestServer server;
    server.Hold();
    addAccounts({{"a", server.Address(), "u1"}});
    unlocked();
    ASSERT_TRUE(server.WaitForRequests(1));

    ::testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    window.reset();
    service.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_LT(took, 5s);
}

}  // namespace
}  // namespace app::testing
