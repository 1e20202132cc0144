// The login-request window answers only what the user meant: no key or
// click that happens to come as it appears approves a login, and what the
// server writes into it cannot pass for the window's own rows.

#include <QApplication>
#include <QUrl>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "pushfixture.h"
#include "tests/support/zoneguard.h"
#include "tests/support/languageguard.h"

namespace app::testing {
namespace {

using namespace std::chrono_literals;

// 2023-11-14 22:13:10 UTC, ten seconds before the test clock's start.
constexpr double kAsked = 1'699'999'990;

class LoginWindowTest : public PushTest {
protected:
    // One push account with one pending request, its window on screen and
    // the keyboard in the program's window.
    void open(const std::string& metadata = "Login from 10.0.0.1", double asked = kAsked)
    {
        server = &newServer();
        addPushAccount(*server, "Push Org", "uid-1");
        server->Queue("uid-1", "s-1", metadata, asked);
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        start();
        ASSERT_EQ(shownWindows().size(), 1u);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        confirm = find<QPushButton>("authConfirm");
        decline = find<QPushButton>("authDecline");
    }

    void press(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), key);
        drain();
    }

    // The window is still up, unanswered, and its server heard nothing.
    void expectUnanswered(const std::string& after)
    {
        SCOPED_TRACE(after);
        EXPECT_EQ(shownWindows().size(), 1u);
        EXPECT_EQ(count("authCheckingPopUp"), 0);
        EXPECT_EQ(state(0), parseurl::StateRequestShown);
        EXPECT_FALSE(service->pushSurvey().answerUnderWay());
        EXPECT_TRUE(server->Answers().empty());
    }

    // Waits for the one answer the server should get.
    PushServer::Answer answer()
    {
        EXPECT_TRUE(server->WaitForAnswers(1));
        EXPECT_TRUE(drainUntil([this] { return count("authResultPopUp") == 1; }));
        const auto answers = server->Answers();
        return answers.empty() ? PushServer::Answer{} : answers.front();
    }

    PushServer* server = nullptr;
    QPushButton* confirm = nullptr;
    QPushButton* decline = nullptr;
};

TEST_F(LoginWindowTest, KeysStruckAsItAppearsAnswerNothing)
{
    open();
    for (QPushButton* button : {confirm, decline}) {
        EXPECT_FALSE(button->hasFocus()) << button->objectName().toStdString();
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    }
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape}) {
        press(key);
        expectUnanswered("a key at once: " + std::to_string(key));
    }
    // A second on, the keys still reach no button until the focus is moved.
    advance(1s);
    ASSERT_TRUE(confirm->isEnabled());
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape}) {
        press(key);
        expectUnanswered("a key after a second: " + std::to_string(key));
    }
}

TEST_F(LoginWindowTest, AClickInTheFirstSecondDoesNothingAndOneAfterItAnswers)
{
    open();
    advance(900ms);
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTest::mouseClick(decline, Qt::LeftButton);
    drain();
    expectUnanswered("clicks in the first second");

    advance(100ms);
    click("authConfirm");
    const auto sent = answer();
    EXPECT_TRUE(sent.accepted);
    EXPECT_EQ(sent.problem, "");
}

// After the focus was moved on purpose, the keyboard presses the focused
// button as usual.
struct FocusCase {
    const char* what;
    std::vector<Qt::Key> moves;
    Qt::Key press;
    bool accepted;
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.what; }

class LoginWindowFocusTest : public LoginWindowTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(LoginWindowFocusTest, TheFocusedButtonAnswers)
{
    open();
    advance(1s);
    for (Qt::Key key : GetParam().moves) {
        press(key);
    }
    ASSERT_TRUE((GetParam().accepted ? confirm : decline)->hasFocus());
    press(GetParam().press);
    EXPECT_EQ(answer().accepted, GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LoginWindowFocusTest,
    ::testing::Values(FocusCase{"Tab then Space approves", {Qt::Key_Tab}, Qt::Key_Space, true},
                      FocusCase{"Tab twice then Return declines", {Qt::Key_Tab, Qt::Key_Tab}, Qt::Key_Return, false},
                      FocusCase{"an arrow then Return approves", {Qt::Key_Right}, Qt::Key_Return, true},
                      FocusCase{"Shift+Tab twice then Space declines", {Qt::Key_Backtab, Qt::Key_Backtab},
                                Qt::Key_Space, false}));

TEST_F(LoginWindowTest, TheDescriptionIsOneLineOfLimitedLengthBelowTheServersHost)
{
    std::string description = "Login\nFor: Bank\r\nDate:\t01.01.2020\x1b[0m\x7f\u2028Time: 00:00 ";
    description += std::string(1000, 'x');
    // Russian takes the most room.
    {
        testsupport::ScopedLanguage russian("ru");
        open(description);
    }

    const QString host = shownText("authServer");
    EXPECT_EQ(host, "Сервер: " + QUrl(QString::fromStdString(server->Address())).host());
    auto* label = find<QLabel>("authMetadata");
    const QString whole = label->toolTip();
    EXPECT_TRUE(whole.startsWith("Login For: Bank  Date: 01.01.2020 [0m  Time: 00:00 x")) << whole.toStdString();
    EXPECT_EQ(whole.size(), 200);
    EXPECT_TRUE(whole.endsWith(QChar(0x2026)));
    for (QChar c : whole) {
        EXPECT_TRUE(c.isPrint()) << "U+" << std::hex << static_cast<int>(c.unicode());
    }
    // On screen: the start of that line, within the details block, which
    // stays clear of the wait label and the buttons below it.
    EXPECT_TRUE(whole.startsWith(label->text().chopped(1))) << label->text().toStdString();
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    auto* content = find<QWidget>("authContent");
    const QRect lastRow = find<QLabel>("authTime")->geometry().translated(
        find<QLabel>("authTime")->parentWidget()->mapTo(content, QPoint(0, 0)));
    EXPECT_LE(lastRow.bottom(), find<QLabel>("authWait")->geometry().top());
}

struct DateCase {
    const char* language;
    QString date;
    QString time;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.language; }

class LoginWindowDateTest : public LoginWindowTest, public ::testing::WithParamInterface<DateCase> {
protected:
    // Puts the fixture's English back after a test that switches language.
    testsupport::ScopedLanguage languageGuard;
};

TEST_P(LoginWindowDateTest, TheRequestsOwnDateInTheLanguagesOrder)
{
    testsupport::ZoneGuard zone("UTC0");
    i18n::SetLanguage(GetParam().language);
    // Asked on 22 July 2023 at 04:26:40 UTC; the window opens in November.
    open("Login", 1'690'000'000.5);
    EXPECT_EQ(shownText("authDate"), GetParam().date);
    EXPECT_EQ(shownText("authTime"), GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(Languages, LoginWindowDateTest,
                         ::testing::Values(DateCase{"en", "Date: 07.22.2023", "Time: 04:26"},
                                           DateCase{"ru", "Дата: 22.07.2023", "Время: 04:26"}));

// A step end far off (the clock was set back since the approval, or the file
// says so) holds the buttons for one time step, not for years.
TEST_F(LoginWindowTest, AStepEndFarAheadWaitsOneTimeStepAtMost)
{
    server = &newServer();
    addPushAccount(*server, "Push Org", "uid-1");
    parseurl::Time far;
    far.Seconds = std::chrono::sys_days{std::chrono::year{9999} / 12 / 31};
    service->vault().TicketAt(0)->PAT.GenTime = far;
    server->Queue("uid-1", "s-1", "Login", kAsked);
    start();
    auto* wait = find<QLabel>("authWait");
    EXPECT_EQ(wait->text(), "It is possible to retry authentication via 30 seconds");
    advance(30s);
    EXPECT_FALSE(find<QPushButton>("authConfirm")->isEnabled());
    advance(1s);
    EXPECT_TRUE(find<QPushButton>("authConfirm")->isEnabled());
    EXPECT_EQ(wait->text(), "");
}

}  // namespace
}  // namespace app::testing
