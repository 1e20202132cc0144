/*
 * Checks when LoginNotice posts a desktop notification for a login request and when it takes it
 * back. The fixture hands the notice a notifier that writes its calls as strings into a shared
 * list, and the tests compare that whole list, so the order and number of calls count as well as
 * their text. What Show does depends on which window is active, so the tests arrange the focus
 * first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/desktopNotifier.h"
#include "app/shell/loginNotice.h"
#include "i18n/i18n.h"

namespace app::testing {
namespace {

using Calls = std::vector<std::string>;

class RecordingNotifier : public DesktopNotifier {
public:
    // The list is shared because the notifier is handed over to LoginNotice, while the tests still
    // read the calls after the notice is gone.
    explicit RecordingNotifier(std::shared_ptr<Calls> calls) : calls_(std::move(calls)) {}
    void Post(const QString& title, const QString& body) override
    {
        calls_->push_back("post " + title.toStdString() + " / " + body.toStdString());
    }
    void Withdraw() override { calls_->push_back("withdraw"); }

private:
    std::shared_ptr<Calls> calls_;
};

class LoginNoticeTest : public ::testing::Test {
protected:
    LoginNoticeTest()
    {
        i18n::SetLanguage("en");
        window->setWindowTitle("main");
        other->setWindowTitle("another program");
        // The window deletes the notice as its child. A test may also delete it earlier, since a
        // QObject takes itself off its parent's list when destroyed.
        notice = new LoginNotice(window.get(), std::make_unique<RecordingNotifier>(calls));
    }

    static void activate(QWidget* w)
    {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    static void drain()
    {
        // processEvents() alone leaves objects passed to deleteLater() alive while no event loop
        // is running, so their deletion events are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::unique_ptr<QWidget> other = std::make_unique<QWidget>();
    LoginNotice* notice;  // a child of the window
};

const std::string kPosted = "post Login request / Smith & Sons\nServer: sso.example";

TEST_F(LoginNoticeTest, PostsOnlyWhenTheWindowIsNotInFront)
{
    struct Case {
        const char* name;
        void (*arrange)(QWidget* window, QWidget* other);
        Calls expected;
    };
    const Case cases[] = {
        {"window active", [](QWidget* w, QWidget*) { activate(w); }, {}},
        {"another window active", [](QWidget* w, QWidget* o) { activate(w); activate(o); }, {kPosted}},
        {"window minimised", [](QWidget* w, QWidget*) { activate(w); w->showMinimized(); }, {kPosted}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(window.get(), other.get());
        // By the third round the list holds the second round's post and the withdrawal its
        // loginWindow caused on leaving scope.
        calls->clear();
        QObject loginWindow;
        notice->Show(&loginWindow, "Smith & Sons", "sso.example");
        EXPECT_EQ(*calls, c.expected);
        window->showNormal();
    }
}

TEST_F(LoginNoticeTest, WithdrawnOnceWhenItsLoginWindowGoes)
{
    activate(window.get());
    activate(other.get());
    auto* loginWindow = new QObject;
    notice->Show(loginWindow, "Smith & Sons", "sso.example");
    loginWindow->deleteLater();
    drain();
    EXPECT_EQ(*calls, (Calls{kPosted, "withdraw"}));
    delete notice;  // shutting down withdraws nothing more
    EXPECT_EQ(*calls, (Calls{kPosted, "withdraw"}));
}

// A withdrawn request's window is deleted only when control returns to the
// event loop, after the next request's window has opened: its end must not
// take the new notification with it.
TEST_F(LoginNoticeTest, LateDeletionOfAnEarlierLoginWindowLeavesTheNewNotice)
{
    activate(window.get());
    activate(other.get());
    auto* first = new QObject;
    notice->Show(first, "Smith & Sons", "sso.example");
    first->deleteLater();
    QObject second;
    // This call withdraws the first notice before it posts, which gives post, withdraw, post. When
    // drain() then deletes `first`, no fourth entry may follow.
    notice->Show(&second, "Smith & Sons", "sso.example");
    drain();
    EXPECT_EQ(*calls, (Calls{kPosted, "withdraw", kPosted}));
}

TEST_F(LoginNoticeTest, ShuttingDownWithdrawsTheNotice)
{
    activate(window.get());
    activate(other.get());
    QObject loginWindow;
    notice->Show(&loginWindow, "Smith & Sons", "sso.example");
    // loginWindow is still alive here, so the withdrawal comes from the notice being destroyed
    // with its parent.
    window.reset();
    EXPECT_EQ(*calls, (Calls{kPosted, "withdraw"}));
}

TEST_F(LoginNoticeTest, BringToFrontRestoresAndActivatesTheWindow)
{
    activate(window.get());
    window->showMinimized();
    activate(other.get());
    notice->BringToFront();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace app::testing
