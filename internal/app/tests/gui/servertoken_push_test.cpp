// Two push servers that both gave a token the UID "7": a login request of
// one opens the window of its own account and is answered with that
// account's key and code, which the server checks itself.

#include "pushfixture.h"

namespace app::testing {
namespace {

// 20 seconds into the step of the fixture's clock.
constexpr double kAsked = 1'699'999'990.25;
// Another Base32 secret, so the two accounts' codes differ.
const std::string kOtherSecret = "JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP";

using SameTokenPushTest = PushTest;

struct AnswerCase {
    const char* button;
    bool accepted;
    parseurl::StateAuthToken after;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.button; }

class SameTokenAnswerTest : public SameTokenPushTest, public ::testing::WithParamInterface<AnswerCase> {};

// B's account comes first, where a lookup by token UID alone would find it.
TEST_P(SameTokenAnswerTest, TheWindowAndTheAnswerBelongToTheAskingServer)
{
    PushServer& a = newServer();
    PushServer& b = newServer();
    addPushAccount(b, "Org B", "7", "key-b", kOtherSecret);
    addPushAccount(a, "Org A", "7", "key-a", kRfcSecret);
    a.Queue("7", "s-a", "Login A", kAsked);
    start();
    ASSERT_EQ(shownWindows().size(), 1u);
    ASSERT_EQ(shownText("authFor"), "For Org A");
    EXPECT_EQ(state(1), parseurl::StateRequestShown);
    EXPECT_NE(state(0), parseurl::StateRequestShown);

    advance(std::chrono::seconds(1));  // the window takes no answer in its first second
    click(GetParam().button);
    ASSERT_TRUE(a.WaitForAnswers(1));
    ASSERT_TRUE(drainUntil([this] { return count("authResultPopUp") == 1; }));
    const auto answer = a.Answers().front();
    EXPECT_EQ(answer.problem, "") << "A checks the key and the code";
    EXPECT_EQ(answer.accepted, GetParam().accepted);
    EXPECT_EQ(answer.sessionID, "s-a");
    EXPECT_TRUE(b.Answers().empty());
    advance(std::chrono::seconds(4));
    EXPECT_EQ(state(1), GetParam().after);
    EXPECT_EQ(state(0), parseurl::StateAuthToken{});
}

INSTANTIATE_TEST_SUITE_P(Answers, SameTokenAnswerTest,
                         ::testing::Values(AnswerCase{"authConfirm", true, parseurl::StateApproved},
                                           AnswerCase{"authDecline", false, parseurl::StateDeclined}));

// A lists a request for a token it was never sent, which B's account holds:
// no window opens, and a window of A's own on screen gives way as to any
// request that is not ours.
TEST_F(SameTokenPushTest, ATokenTheServerWasNotSentIsIgnored)
{
    PushServer& a = newServer();
    PushServer& b = newServer();
    addPushAccount(b, "Org B", "x", "key-b", kOtherSecret);
    addPushAccount(a, "Org A", "7", "key-a", kRfcSecret);
    const auto stranger = nlohmann::json::parse(R"([{"tokenUID":"x","sessionID":"s","metadata":"m","time":1}])");
    a.ListVerbatim(stranger);
    start();
    EXPECT_EQ(a.PolledTokens().front(), (std::vector<std::string>{"7"}));
    EXPECT_TRUE(shownWindows().empty());
    EXPECT_FALSE(window->popupIsActive());
    EXPECT_EQ(state(0), parseurl::StateAuthToken{});

    a.ListVerbatim(nullptr);
    a.Queue("7", "s-a", "Login A", kAsked);
    nextPoll();
    ASSERT_EQ(shownWindows().size(), 1u);
    a.ListVerbatim(stranger);
    nextPoll();
    EXPECT_TRUE(shownWindows().empty());
    EXPECT_EQ(state(1), parseurl::StateRequestWithdrawn);
    EXPECT_EQ(state(0), parseurl::StateAuthToken{});
}

}  // namespace
}  // namespace app::testing
