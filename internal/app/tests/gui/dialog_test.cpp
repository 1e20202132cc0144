#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "app/shell/generalDialog.h"
#include "app/shell/popup.h"
#include "app/shell/theme.h"
#include "guitest.h"

namespace app::testing {
namespace {

class DialogTest : public GuiTest {
protected:
    // A notice whose content is one label of the given minimum size, shown.
    PopUp* makeDialog(const QString& title, std::function<void()> done, QSize contentMin = {100, 40})
    {
        auto* content = new QLabel("content");
        content->setObjectName("dialogContent");
        content->setMinimumSize(contentMin);
        return MyCustomDialog(title, "Dismiss", std::move(done), content, window.get());
    }
};

// The notice's button runs its function while the notice is still shown (what
// the function opens comes over it), then the notice goes.
TEST_F(DialogTest, NoticeButtonRunsItsFunctionThenTheNoticeGoes)
{
    std::vector<std::string> calls;
    PopUp* dialog = nullptr;
    dialog = makeDialog("Title", [&] { calls.push_back(dialog->Shown() ? "while shown" : "while hidden"); });
    ASSERT_TRUE(dialog->Shown());

    click("dialogDismiss");

    EXPECT_EQ(calls, (std::vector<std::string>{"while shown"}));
    EXPECT_EQ(count("customDialog"), 0);
}

TEST_F(DialogTest, ShowUsesTheNaturalSizeUntilResized)
{
    PopUp* dialog = makeDialog("Title", {});
    const QSize natural = dialog->Content()->sizeHint();
    EXPECT_EQ(dialog->InnerSize(), natural);
    const QSize pad(2 * myTheme{}.Size("padding"), 2 * myTheme{}.Size("padding"));
    EXPECT_TRUE((natural + pad).expandedTo(dialog->MinSize()) == natural + pad) << "natural is at least minimal";

    dialog->Resize(QSize(300, 200));
    EXPECT_EQ(dialog->InnerSize(), QSize(300, 200));
    dialog->Hide();
    dialog->Show();
    EXPECT_EQ(dialog->InnerSize(), QSize(300, 200));
}

TEST_F(DialogTest, LayoutPlacesThePartsByTheFormulas)
{
    PopUp* dialog = makeDialog("Title", {});
    dialog->Resize(QSize(300, 200));
    drain();
    const int p = myTheme{}.Size("padding");
    auto* title = find<QLabel>("dialogTitle");
    auto* buttons = find("dialogButtons");
    auto* content = find("dialogContent");
    const int L = title->minimumSizeHint().height();
    const QSize B = buttons->minimumSizeHint();

    EXPECT_EQ(dialog->InnerSize(), QSize(300, 200));
    const int buttonsY = 200 - 16 - B.height();
    EXPECT_EQ(buttons->geometry(), QRect(150 - B.width() / 2, buttonsY, B.width(), B.height()));
    EXPECT_EQ(content->geometry(), QRect(16, L + 16, 300 - 32, (buttonsY - p) - (L + 16)));
    EXPECT_EQ(title->pos(), QPoint(0, 0));
    // The dismiss button sits on its grey plate at its natural width.
    EXPECT_EQ(find("dialogButtonPlate")->palette().color(QPalette::Window), QColor(217, 217, 214));
}

TEST_F(DialogTest, MinSizeFollowsTheFormula)
{
    PopUp* dialog = makeDialog("Title", {}, QSize(250, 60));
    const int p = myTheme{}.Size("padding");
    auto* title = find<QLabel>("dialogTitle");
    const QSize B = find("dialogButtons")->minimumSizeHint();
    const int L = title->minimumSizeHint().height();
    const QSize layoutMin(std::max({250, B.width(), title->minimumSizeHint().width()}) + 32, 60 + B.height() + L + p + 32);
    EXPECT_EQ(dialog->MinSize(), layoutMin + QSize(2 * p, 2 * p));
}

TEST_F(DialogTest, TwoLineTitleMovesTheContentDown)
{
    PopUp* one = makeDialog("Title", {});
    one->Resize(QSize(300, 240));
    drain();
    const int oneLineY = find("dialogContent")->y();
    delete one;

    PopUp* two = makeDialog("Title\nsecond line", {});
    two->Resize(QSize(300, 240));
    drain();
    const int L = find<QLabel>("dialogTitle")->minimumSizeHint().height();
    EXPECT_EQ(find("dialogContent")->y(), L + 16);
    EXPECT_GT(find("dialogContent")->y(), oneLineY);
}

TEST_F(DialogTest, PopUpBlocksClicksAndKeysOfThePageBelow)
{
    auto* page = new QWidget;
    auto* pageButton = new QPushButton("page", page);
    pageButton->setObjectName("pageButton");
    pageButton->setGeometry(10, 10, 100, 40);
    int pageClicks = 0;
    QObject::connect(pageButton, &QPushButton::clicked, [&] { ++pageClicks; });
    window->SetContent(page);
    drain();

    clickAt(QPoint(30, 30));
    ASSERT_EQ(pageClicks, 1) << "the click does not reach the page even without a pop-up";

    pageButton->setFocus();
    PopUp* dialog = makeDialog("Title", {});
    clickAt(QPoint(30, 30));
    EXPECT_EQ(pageClicks, 1);
    // The focus moved into the pop-up, and Tab keeps it there.
    EXPECT_TRUE(dialog->isAncestorOf(window->focusWidget()));
    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(dialog->isAncestorOf(window->focusWidget()));

    dialog->Hide();
    clickAt(QPoint(30, 30));
    EXPECT_EQ(pageClicks, 2);
}

// A page with one entry that has the keyboard focus.
QLineEdit* focusedPageEntry(Window* window)
{
    auto* page = new QWidget;
    auto* entry = new QLineEdit(page);
    entry->setObjectName("pageEntry");
    entry->setGeometry(10, 10, 200, 30);
    window->SetContent(page);
    QApplication::setActiveWindow(window);
    entry->setFocus();
    GuiTest::drain();
    return entry;
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    GuiTest::drain();
}

// Return in the dialog presses its button even when the focus is on the
// content (an entry here), and the page's entry gets the focus back.
TEST_F(DialogTest, ReturnPressesTheDismissButtonAndTheFocusGoesBack)
{
    for (auto [key, modifiers] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers{}},
                                  std::pair{Qt::Key_Enter, Qt::KeyboardModifiers{Qt::KeypadModifier}}}) {
        QLineEdit* pageEntry = focusedPageEntry(window.get());
        ASSERT_TRUE(pageEntry->hasFocus());
        int actions = 0;
        auto* content = new QLineEdit;
        content->setObjectName("dialogEntry");
        MyCustomDialog("Title", "Dismiss", [&] { ++actions; }, content, window.get());
        ASSERT_TRUE(content->hasFocus());

        pressKey(key, modifiers);
        EXPECT_EQ(actions, 1);
        EXPECT_EQ(count("customDialog"), 0);
        EXPECT_TRUE(pageEntry->hasFocus());
        QTest::keyClicks(static_cast<QWidget*>(nullptr), "typed");
        EXPECT_EQ(pageEntry->text(), "typed");
    }
}

// Return presses the focused button: the dismiss button at first, the
// confirm button once Tab has moved there.
TEST_F(DialogTest, ReturnInTheConfirmDialogPressesTheFocusedButton)
{
    for (bool tab : {false, true}) {
        QLineEdit* pageEntry = focusedPageEntry(window.get());
        std::vector<bool> answers;
        ShowConfirmDialog("Delete?", "Yes", "No", new QLabel("sure?"), [&](bool yes) { answers.push_back(yes); },
                          window.get());
        EXPECT_TRUE(find<QPushButton>("confirmDismiss")->hasFocus());
        if (tab) {
            pressKey(Qt::Key_Tab);
            EXPECT_TRUE(find<QPushButton>("confirmConfirm")->hasFocus());
        }
        pressKey(Qt::Key_Return);
        EXPECT_EQ(answers, std::vector<bool>{tab});
        EXPECT_EQ(count("confirmDialog"), 0);
        EXPECT_TRUE(pageEntry->hasFocus());
    }
}

// The widget that had the focus went with its page while the pop-up was up:
// the focus must still leave the hidden pop-up, so keys reach the page.
TEST_F(DialogTest, FocusLeavesThePopUpWhenItsFormerOwnerIsGone)
{
    QLineEdit* gone = focusedPageEntry(window.get());
    PopUp* dialog = makeDialog("Title", {});
    delete gone;
    auto* page = new QWidget;
    auto* next = new QLineEdit(page);
    window->SetContent(page);
    drain();
    dialog->Hide();
    EXPECT_FALSE(dialog->isAncestorOf(window->focusWidget()));
    EXPECT_EQ(window->focusWidget(), next);
}

TEST_F(DialogTest, ConfirmDialogAnswersAndGoes)
{
    for (bool confirm : {true, false}) {
        std::vector<bool> answers;
        ShowConfirmDialog("Delete?", "Yes", "No", new QLabel("sure?"), [&](bool yes) { answers.push_back(yes); },
                          window.get());
        ASSERT_EQ(count("confirmDialog"), 1);
        click(confirm ? "confirmConfirm" : "confirmDismiss");
        EXPECT_EQ(answers, std::vector<bool>{confirm});
        EXPECT_EQ(count("confirmDialog"), 0);
    }
}

}  // namespace
}  // namespace app::testing
