#include <QTextEdit>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <cmath>
#include <optional>
#include <set>

#include "app/accounts/timeBar.h"
#include "app/core/statusmap.h"
#include "client/request/request.h"
#include "listfixture.h"
#include "tests/support/languageguard.h"

namespace app::testing {
namespace {

using namespace std::chrono_literals;

// RFC 6238: 1111111109 is the last second of step 0x23523EC, 1111111110 the
// first of the next one (SHA-1, last six of the eight digits).
class TotpBoundaryTest : public ListTest {
protected:
    TotpBoundaryTest() : ListTest(1'111'111'108) {}
};

TEST_F(TotpBoundaryTest, TitleChangesExactlyAtTheStepBoundary)
{
    add(TotpTicket("Bank", "alice"));
    showMain();
    EXPECT_EQ(title(0), "081804");
    EXPECT_EQ(card(0)->subtitle->text(), "Bank");
    EXPECT_EQ(card(0)->accountLabel->text(), "alice");
    advance(1s);  // 1111111109
    EXPECT_EQ(title(0), "081804");
    advance(1s);  // 1111111110
    EXPECT_EQ(title(0), "050471");
}

// Which objects a card holds, by kind, and where they sit (content origin
// (8, 70) inside the card).
TEST_F(ListTest, CardHoldsTheObjectsOfItsKind)
{
    add(TotpTicket("Bank", "alice"));
    add(hotp(0));
    add(push("https://push.example"));
    parseurl::OtpURL other = TotpTicket("Other", "dave");
    other.Type = "steam";
    add(other);
    service->SM.Store("https://push.example", {red, global::Error::New("refused")});
    showMain();

    struct Case {
        std::int64_t position;
        std::set<QString> shown;
    };
    const Case cases[] = {
        {0, {"copyButton", "deleteButton", "accountLabel", "timeBar"}},
        {1, {"nextButton", "copyButton", "deleteButton", "accountLabel"}},
        {2, {"statusDot", "errorButton", "deleteButton", "accountLabel"}},
        {3, {}},
    };
    for (const auto& c : cases) {
        std::set<QString> shown;
        for (QWidget* w : card(c.position)->findChildren<QWidget*>()) {
            if (w->isVisibleTo(card(c.position)) && w != card(c.position)->title && w != card(c.position)->subtitle) {
                shown.insert(w->objectName());
            }
        }
        EXPECT_EQ(shown, c.shown) << "row " << c.position;
    }
    AccountCard* p = card(2);
    EXPECT_EQ(p->dot->geometry(), QRect(276, 15, 16, 16));
    EXPECT_EQ(p->errorButton->geometry(), QRect(268, 8, 32, 32));
    EXPECT_EQ(p->deleteButton->geometry(), QRect(268, 70, 32, 32));
    EXPECT_EQ(card(1)->nextButton->geometry(), QRect(268, 38, 32, 32));
    EXPECT_EQ(card(1)->copyButton->geometry(), QRect(268, 8, 32, 32));
    EXPECT_EQ(card(0)->accountLabel->geometry().topLeft(), QPoint(4, 58));
    EXPECT_EQ(card(0)->accountLabel->height(), 20);
    // The error button lies over the dot, so the dot's area opens the error.
    EXPECT_EQ(p->childAt(284, 23), p->errorButton);
    EXPECT_EQ(card(3)->title->text(), "");
    EXPECT_EQ(card(3)->subtitle->text(), "Other");
    for (QToolButton* b : card(1)->findChildren<QToolButton*>()) {
        EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
    }
}

// RFC 4226 codes for counters 1 and 2: 287082, 359152.
TEST_F(ListTest, HotpShowsTheMaskUntilPressedThenTheNextCodeAndRests)
{
    add(hotp(0));
    showMain();
    QGuiApplication::clipboard()->setText("untouched");
    EXPECT_EQ(title(0), "_ _ _ _ _ _ ");
    // Nothing to copy while the code is masked.
    EXPECT_FALSE(card(0)->copyButton->isEnabled());
    QTest::mouseClick(card(0)->copyButton, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");

    click("nextButton");
    EXPECT_EQ(title(0), "287082");
    EXPECT_TRUE(card(0)->copyButton->isEnabled());
    EXPECT_FALSE(card(0)->nextButton->isEnabled());
    EXPECT_EQ(savedTickets().at(0)->Hotp.Counter, 1u);
    click("copyButton");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "287082");

    advance(5s);
    EXPECT_FALSE(card(0)->nextButton->isEnabled());
    advance(2s);
    EXPECT_TRUE(card(0)->nextButton->isEnabled());
    EXPECT_EQ(title(0), "287082");

    click("nextButton");
    EXPECT_EQ(title(0), "359152");
    EXPECT_EQ(savedTickets().at(0)->Hotp.Counter, 2u);
}

TEST_F(ListTest, HotpButtonIsBackNotBeforeSixSeconds)
{
    add(hotp(0));
    showMain();
    advance(500ms);  // presses fall between the list's ticks
    click("nextButton");
    advance(5500ms);  // 6.0 s after the page, 5.5 s after the press
    EXPECT_FALSE(card(0)->nextButton->isEnabled());
    advance(1s);  // 6.5 s after the press, the refresh after the rest
    EXPECT_TRUE(card(0)->nextButton->isEnabled());
}

TEST_F(ListTest, CopyPutsTheShownTotpCodeOnTheClipboard)
{
    add(TotpTicket("Bank", "alice"));
    showMain();
    QGuiApplication::clipboard()->setText("untouched");
    click("copyButton");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), title(0));
    EXPECT_EQ(title(0).size(), 6);
}

TEST_F(ListTest, PushCardShowsItsServerState)
{
    const std::string address = "https://push.example";
    add(push(address));
    showMain();
    EXPECT_EQ(title(0), "PushAuth");
    EXPECT_EQ(card(0)->subtitle->text(), "Push Org");
    EXPECT_EQ(card(0)->dot->Colour(), QColor(165, 165, 165, 165));
    EXPECT_FALSE(card(0)->errorButton->isVisible());

    service->SM.Store(address, {blue, std::nullopt});
    advance(1s);
    EXPECT_EQ(card(0)->dot->Colour(), QColor(0, 110, 176, 255));
    EXPECT_FALSE(card(0)->errorButton->isVisible());

    service->SM.Store(address, {red, global::Error::New("connection refused")});
    advance(1s);
    EXPECT_EQ(card(0)->dot->Colour(), QColor(204, 0, 0, 255));
    click("errorButton");
    EXPECT_FALSE(window->popupIsActive());
    EXPECT_EQ(window->Content()->objectName(), "errorPage");
    EXPECT_EQ(find<QLabel>("errorTitle")->text(), "Failed to get data from the server!");
    EXPECT_EQ(find<QTextEdit>("errorText")->toPlainText(), "connection refused");
    EXPECT_EQ(clock->Pending(), 0u) << "the list refresh must stop with the main page";

    click("backButton");
    EXPECT_FALSE(window->popupIsActive());
    EXPECT_EQ(window->Content()->objectName(), "mainPage");
}

// Counts the tooltip changes of a widget.
class ToolTipChanges : public QObject {
public:
    explicit ToolTipChanges(QWidget* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTipChange) {
            ++count;
        }
        return false;
    }
};

// The dot's tooltip and description say the server's state in words, in
// the interface language, and change only when the state does.
TEST_F(ListTest, StatusDotSaysTheServerStateInWords)
{
    const std::string address = "http://127.0.0.1:9";  // refuses at once
    add(push(address));
    showMain();
    StatusDot* dot = card(0)->dot;
    // Before the survey's first answer.
    EXPECT_EQ(dot->toolTip(), "No answer from the server yet");
    EXPECT_EQ(dot->accessibleDescription(), "No answer from the server yet");
    // From here on the states are the test's: the survey's first answer
    // (a refusal) is in, and it asks no more.
    ASSERT_TRUE(drainUntil([&] { return service->SM.Load(address).has_value(); }));
    service->stopPushSurvey();
    ToolTipChanges changes(dot);

    struct Case {
        const char* language;
        StateColor state;
        QString text;
    };
    const auto maintenance = global::Error::Wrap("maintenance", client::ErrServerStatus(), 503);
    const Case cases[] = {
        {"en", {blue, std::nullopt}, "Server is reachable"},
        {"en", {red, global::Error::New("connection refused")}, "Server is unreachable\nconnection refused"},
        {"en", {gray, std::nullopt}, "No answer from the server yet"},
        {"ru", {red, global::Error::New("connection refused")}, "Сервер недоступен\nconnection refused"},
        {"en", {red, maintenance}, "Server is unreachable\nThe server answered with an error (status 503)\nmaintenance"},
        {"ru", {red, maintenance}, "Сервер недоступен\nСервер ответил ошибкой (код 503)\nmaintenance"},
    };
    for (const auto& c : cases) {
        const testsupport::ScopedLanguage language(c.language);
        service->SM.Store(address, c.state);
        advance(1s);
        EXPECT_EQ(dot->toolTip(), c.text) << c.language << " " << c.text.toStdString();
        EXPECT_EQ(dot->accessibleDescription(), c.text) << c.language << " " << c.text.toStdString();
        changes.count = 0;
        advance(2s);
        EXPECT_EQ(changes.count, 0) << "an unchanged state set the tooltip again: " << c.text.toStdString();
    }

    // Without the error button over it the dot takes the mouse, so its
    // tooltip shows.
    service->SM.Store(address, {blue, std::nullopt});
    advance(1s);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(card(0)->childAt(dot->geometry().center()), dot);
}

// 1699999980 begins a 30-second step: 1699999985 leaves 25 seconds of it.
class TimeBarTest : public ListTest {
protected:
    TimeBarTest() : ListTest(1'699'999'985) {}
};

TEST_F(TimeBarTest, BarShowsTheTimeLeftOfTheStep)
{
    add(TotpTicket("Bank", "alice"));
    showMain();
    AccountCard* c = card(0);
    TimeBar* bar = c->timeBar;
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry(), QRect(8, 104, c->width() - 16, 3));
    EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(bar->accessibleName(), "Time left");
    const QColor primary(0, 110, 176);

    struct Case {
        std::chrono::seconds after;  // since the start of the test
        std::int64_t left;
    };
    const Case cases[] = {{0s, 25}, {20s, 5}, {25s, 30}};
    std::chrono::seconds now{0};
    for (const auto& c : cases) {
        advance(c.after - now);
        now = c.after;
        const int filled = static_cast<int>(std::lround(bar->width() * c.left / 30.0));
        EXPECT_EQ(bar->FilledWidth(), filled) << c.left << " s left";
        EXPECT_EQ(bar->accessibleDescription(), QString::number(c.left));
        // What is drawn: the primary colour up to the filled length, nothing
        // after it.
        const QImage image = bar->grab().toImage();
        EXPECT_EQ(image.pixelColor(filled - 1, 1), primary) << c.left << " s left";
        if (filled < bar->width()) {
            EXPECT_NE(image.pixelColor(filled, 1), primary) << c.left << " s left";
        }
    }
}

// Only a TOTP card with a time step has the bar, and it covers nothing: the
// other objects keep their places.
TEST_F(TimeBarTest, BarIsOnlyOnTotpCardsAndCoversNothing)
{
    add(TotpTicket("Bank", "alice"));
    add(hotp(0));
    add(push("https://push.example"));
    parseurl::OtpURL noStep = TotpTicket("Bank", "dave");
    noStep.Totp.Period = 0;
    add(noStep);
    showMain();

    for (std::int64_t row : {1, 2, 3}) {
        EXPECT_FALSE(card(row)->timeBar->isVisibleTo(card(row))) << "row " << row;
    }
    AccountCard* totp = card(0);
    const QRect bar = totp->timeBar->geometry();
    for (QWidget* w : totp->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w != totp->timeBar && w->isVisibleTo(totp)) {
            EXPECT_FALSE(w->geometry().intersects(bar)) << w->objectName().toStdString();
        }
    }
    // The places every card gives them (content origin (8, 70)).
    EXPECT_EQ(totp->title->geometry(), QRect(8, 4, 256, 32));
    EXPECT_EQ(totp->subtitle->geometry(), QRect(8, 36, 256, 22));
    EXPECT_EQ(totp->copyButton->geometry(), QRect(268, 8, 32, 32));
    EXPECT_EQ(totp->deleteButton->geometry(), QRect(268, 70, 32, 32));
    EXPECT_EQ(totp->accountLabel->geometry().topLeft(), QPoint(4, 58));
    EXPECT_EQ(totp->height(), AccountCard::kHeight);
}

TEST_F(ListTest, CountLabelCountsTheTickets)
{
    addTotps(3);
    showMain();
    EXPECT_EQ(find<QLabel>("countLabel")->text(), "Count: 3");
}

TEST_F(ListTest, LeavingTheAccountsStopsTheListRefreshOnce)
{
    add(TotpTicket("Bank", "alice"));
    showMain();
    const QString before = title(0);
    // The main page runs the list refresh and the auto-lock countdown; the
    // accounts leaving the screen (twice: harmless) end the refresh only.
    const std::size_t running = clock->Pending();
    service->accountsScreen.Leave();
    service->accountsScreen.Leave();
    EXPECT_EQ(clock->Pending(), running - 1);
    advance(30s);  // a new time step: a running refresh would show a new code
    EXPECT_EQ(title(0), before);
}

// The refresh refills cards in place: the scroll position, the focused
// button and the card of each row stay; only rows in sight have cards.
TEST_F(ListTest, RefreshKeepsScrollPositionAndFocus)
{
    addTotps(30);
    showMain();
    AccountList* l = list();
    l->verticalScrollBar()->setValue(1000);
    drain();
    const std::int64_t row = 1000 / AccountList::kRowHeight + 1;
    AccountCard* c = card(row);
    ASSERT_NE(c, nullptr);
    c->deleteButton->setFocus(Qt::TabFocusReason);
    const QString before = title(row);

    advance(3s);
    EXPECT_EQ(l->verticalScrollBar()->value(), 1000);
    EXPECT_EQ(QApplication::focusWidget(), c->deleteButton);
    EXPECT_EQ(l->CardAt(row), c);
    EXPECT_EQ(c->Position(), row);
    EXPECT_EQ(c->accountLabel->text(), QString("user%1").arg(row));
    EXPECT_EQ(title(row), before);  // same 30-second step
    const auto inSight = l->viewport()->height() / AccountList::kRowHeight + 2;
    EXPECT_LE(l->CardsBuilt(), static_cast<std::size_t>(inSight));
}

TEST_F(ListTest, ScrollingReusesCardsForTheRowsInSight)
{
    addTotps(30);
    showMain();
    AccountList* l = list();
    const std::size_t built = l->CardsBuilt();
    l->verticalScrollBar()->setValue(l->verticalScrollBar()->maximum());
    drain();
    EXPECT_LE(l->CardsBuilt(), built + 1) << "at most one more card for a row cut in two";
    EXPECT_EQ(card(29)->accountLabel->text(), "user29");
    EXPECT_EQ(card(29)->subtitle->text(), "Issuer 29");
    EXPECT_EQ(l->CardAt(0), nullptr);
}

// Tab walks each card's buttons in the order they are drawn: down the
// button column, so every focused button lies below the one before.
TEST_F(ListTest, TabFollowsTheButtonsAsDrawn)
{
    add(TotpTicket("Bank", "alice"));
    add(hotp(0));
    showMain();
    // A revealed HOTP code after the rest: all three buttons take the focus.
    QTest::mouseClick(card(1)->nextButton, Qt::LeftButton);
    advance(7s);
    ASSERT_TRUE(card(1)->copyButton->isEnabled() && card(1)->nextButton->isEnabled());

    struct Case {
        std::int64_t position;
        std::vector<QString> order;
    };
    const Case cases[] = {
        {0, {"copyButton", "deleteButton"}},
        {1, {"copyButton", "nextButton", "deleteButton"}},
    };
    QWidget* focus = card(0)->Focusable().front();
    focus->setFocus(Qt::TabFocusReason);
    for (const auto& c : cases) {
        AccountCard* owner = card(c.position);
        std::vector<QString> visited;
        QPoint previous(0, -1);
        while (owner->isAncestorOf(QApplication::focusWidget()) && visited.size() <= 4) {
            QWidget* button = QApplication::focusWidget();
            visited.push_back(button->objectName());
            const QPoint at = button->pos();
            EXPECT_TRUE(at.y() > previous.y() || (at.y() == previous.y() && at.x() > previous.x()))
                << "row " << c.position << ": " << button->objectName().toStdString() << " is drawn before the stop ahead of it";
            previous = at;
            QTest::keyClick(button, Qt::Key_Tab);
        }
        EXPECT_EQ(visited, c.order) << "row " << c.position;
    }
}

TEST_F(ListTest, TabFromTheLastRowInSightScrollsTheNextRowIn)
{
    addTotps(30);
    showMain();
    AccountList* l = list();
    std::int64_t last = 0;
    while (l->CardAt(last + 1) != nullptr) {
        ++last;
    }
    // The row cut by the bottom edge is in the chain already; start from it.
    card(last)->deleteButton->setFocus(Qt::TabFocusReason);
    const int before = l->verticalScrollBar()->value();
    QTest::keyClick(card(last)->deleteButton, Qt::Key_Tab);
    drain();
    AccountCard* next = l->CardAt(last + 1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), next->copyButton);
    EXPECT_GT(l->verticalScrollBar()->value(), before);

    QTest::keyClick(next->copyButton, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), card(last)->deleteButton);
}

}  // namespace
}  // namespace app::testing
