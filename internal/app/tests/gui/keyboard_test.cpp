/*
 * Sends key events to pages and pop-ups, then checks where the focus is, what opened or closed,
 * and what was stored or copied. The list fixture supplies the accounts, the main page and the
 * cards. A test either focuses a control itself or sends the key to whatever holds the focus, and
 * press and repeat both drain, so a pop-up opened or closed by one key has settled before the next
 * check.
 */
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include "app/accounts/accountCard.h"
#include "app/shell/alertPage.h"
#include "app/shell/generalDialog.h"
#include "app/shell/popup.h"
#include "listfixture.h"

namespace app::testing {
namespace {

using namespace std::chrono_literals;

// The keyboard on the pages: Return presses the focused button, the focus is
// never left on nothing, Escape leaves what can be left.
class KeyboardTest : public ListTest {
protected:
    // The window remembers its focus widget even while it is not the active window, so this does
    // not depend on the desktop activating it. Null when nothing has the focus.
    QWidget* focused() { return window->focusWidget(); }
    // The plain lookup comes first because find records a failure for a missing widget; here
    // missing and hidden both just mean not shown.
    bool shown(const QString& name) { return window->findChild<QWidget*>(name) && find(name)->isVisible(); }
    // A key as the window system delivers it (shortcuts first).
    void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(target, key, modifiers);
        drain();
    }
    // A key press that the keyboard repeats while it is held.
    void repeat(QWidget* target, Qt::Key key)
    {
        // The final true marks the event as an auto-repeat, which keyClick has no way to set, so
        // the event is built by hand and sent straight to the target.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(target, &event);
        drain();
    }
};

TEST_F(KeyboardTest, ANewPageStartsWithTheFocusOnItsFirstControl)
{
    addTotps(1);
    showMain();
    EXPECT_EQ(focused(), find("settingsButton"));
}

TEST_F(KeyboardTest, ReturnAndEnterPressTheFocusedButtonOnce)
{
    addTotps(1);
    showMain();
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool repeat;
        bool opens;
    };
    // Only a fresh press without Ctrl may open the entry: keypad Enter carries KeypadModifier and
    // still counts, while a repeated Return does not.
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, false, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false, true},
        {"a held key's repeat", Qt::Key_Return, Qt::NoModifier, true, false},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* add = find<QToolButton>("addButton");
        add->setFocus();
        if (c.repeat) {
            repeat(add, c.key);
        } else {
            press(add, c.key, c.modifiers);
        }
        EXPECT_EQ(shown("urlEntry"), c.opens);
        // Escape also closes the pop-up for the next case, which would otherwise find urlEntry
        // already shown.
        if (c.opens) {
            press(focused(), Qt::Key_Escape);
            EXPECT_FALSE(shown("urlEntry"));
            EXPECT_EQ(focused(), add) << "the focus is back on the button that opened the pop-up";
        }
    }
}

// The delete question gives the focus back to the delete button when it
// changed nothing; after the row went, the focus stays in the list.
TEST_F(KeyboardTest, TheFocusComesBackFromTheDeleteQuestion)
{
    addTotps(2);
    showMain();
    QToolButton* remove = card(1)->deleteButton;
    remove->setFocus();
    press(remove, Qt::Key_Return);
    ASSERT_EQ(count("confirmDialog"), 1);
    press(focused(), Qt::Key_Escape);
    EXPECT_EQ(focused(), remove);

    // Escape kept both accounts, so the same button can ask again. Confirming then removes the
    // second row and leaves user0 alone in the store.
    press(remove, Qt::Key_Return);
    click("confirmConfirm");
    ASSERT_EQ(accountsInStore(), std::vector<std::string>{"user0"});
    ASSERT_NE(focused(), nullptr);
    EXPECT_TRUE(focused()->isVisible());
    EXPECT_TRUE(window->Content()->isAncestorOf(focused())) << focused()->objectName().toStdString();
}

// A notice whose action took away the control that opened it leaves the
// focus on the page's next control, not on nothing.
TEST_F(KeyboardTest, APopUpWhoseOpenerWentFocusesTheFirstControl)
{
    auto* page = new QWidget;
    auto* first = new QPushButton("first", page);
    first->setObjectName("first");
    auto* opener = new QPushButton("opener", page);
    opener->move(0, 60);
    window->SetContent(page);
    drain();
    opener->setFocus();
    // The action deletes the opener through a guarded pointer, which turns null with the button,
    // so running it again would delete nothing.
    QPointer<QPushButton> gone = opener;
    MyCustomDialog("Notice", "OK", [gone] { delete gone.data(); }, new QLabel("text"), window.get());
    drain();
    // The focus must have moved into the dialog first; otherwise the Return below would press the
    // page's own button and the last check would prove nothing.
    ASSERT_NE(focused(), first);
    press(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), first);
}

TEST_F(KeyboardTest, EscapeOnTheSettingsPagesGoesBack)
{
    addTotps(1);
    for (const char* entry : {"menuChangePeriod", "menuChangeLanguage"}) {
        SCOPED_TRACE(entry);
        // Each pass starts from a newly shown main page, so the second entry does not rely on how
        // the first one ended.
        showMain();
        find<QAction>(entry)->trigger();
        drain();
        ASSERT_NE(window->Content()->objectName(), "mainPage");
        ASSERT_TRUE(window->Content()->isAncestorOf(focused()));
        press(focused(), Qt::Key_Escape);
        EXPECT_EQ(window->Content()->objectName(), "mainPage");
        EXPECT_EQ(focused(), find("settingsButton"));
    }
}

TEST_F(KeyboardTest, CopyingACodeShowsTheCopiedNotice)
{
    addTotps(1);
    showMain();
    QToolButton* copy = card(0)->copyButton;
    copy->setFocus();
    press(copy, Qt::Key_Return);
    EXPECT_TRUE(find<PopUp>("copiedNotice")->isVisible());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), title(0));
    // The notice hides on the manual clock, so the test steps 500 ms without waiting. The focus is
    // still on the copy button afterwards.
    advance(500ms);
    EXPECT_FALSE(find<PopUp>("copiedNotice")->isVisible());
    EXPECT_EQ(focused(), copy);
}

TEST_F(KeyboardTest, EscapeClosesTheSecondCopyNotice)
{
    auto* page = new AlertPage;
    // Nothing but the spy listens here, so the page stays in place and the count shows that one
    // Escape gives exactly one signal.
    QSignalSpy closed(page, &AlertPage::closeClicked);
    window->SetContent(page);
    drain();
    ASSERT_TRUE(page->isAncestorOf(focused()));
    press(focused(), Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
}

}  // namespace
}  // namespace app::testing
