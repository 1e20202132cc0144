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
    EXPECT_TRUE(natural.expandedTo(dialog->Content()->minimumSizeHint()) == natural) << "natural is at least minimal";

    dialog->Resize(QSize(300, 200));
    EXPECT_EQ(dialog->InnerSize(), QSize(300, 200));
    dialog->Hide();
    dialog->Show();
    EXPECT_EQ(dialog->InnerSize(), QSize(300, 200));
}

// `w`'s rectangle in the coordinates of `in`.
QRect rectIn(const QWidget* w, const QWidget* in) { return QRect(w->mapTo(in, QPoint(0, 0)), w->size()); }

::testing::AssertionResult inside(const char* partName, const char* boxName, const QRect& part, const QRect& box)
{
    if (box.contains(part)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << partName << " " << part.x() << "," << part.y() << " " << part.width()
                                         << "x" << part.height() << " reaches out of " << boxName << " " << box.x()
                                         << "," << box.y() << " " << box.width() << "x" << box.height();
}

// A widget is given at least the room its text needs.
::testing::AssertionResult notCut(const char* name, const QWidget* w)
{
    const QSize needs = w->minimumSize().expandedTo(w->minimumSizeHint());
    if (w->width() >= needs.width() && w->height() >= needs.height()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << name << " is " << w->width() << "x" << w->height() << " but needs "
                                         << needs.width() << "x" << needs.height();
}

// Whatever its title and content and whatever size it is given, a dialog
// keeps its parts inside the window and inside itself, gives each the room
// its text needs, lets none overlap another and keeps the buttons off the
// bottom edge.
TEST_F(DialogTest, PartsFitWithoutOverlapping)
{
    const struct {
        const char* title;
        QSize content;
        QSize size;  // empty: the natural size; tiny: grown to the smallest that holds the content
        bool question;
    } cases[] = {
        {"Title", {100, 40}, {}, false},
        {"Title", {100, 40}, {1, 1}, false},
        {"Title", {100, 40}, {300, 200}, false},
        {"Title\nsecond line", {100, 40}, {}, false},
        {"Title\nsecond line", {100, 40}, {1, 1}, false},
        {"Title\nsecond line", {100, 40}, {300, 240}, false},
        {"A title that is wider than the content", {60, 20}, {1, 1}, false},
        {"Title", {250, 60}, {}, false},
        {"Title", {250, 60}, {1, 1}, false},
        {"Delete?", {100, 40}, {}, true},
        {"Delete?", {100, 40}, {1, 1}, true},
        {"Delete?", {100, 40}, {300, 200}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.title << " " << c.content.width() << "x" << c.content.height() << " at "
                                          << c.size.width() << "x" << c.size.height());
        auto* content = new QLabel("content");
        content->setObjectName("dialogContent");
        content->setMinimumSize(c.content);
        PopUp* dialog = c.question ? ShowConfirmDialog(c.title, "Yes", "No", content, [](bool) {}, window.get())
                                   : MyCustomDialog(c.title, "Dismiss", {}, content, window.get());
        if (!c.size.isEmpty()) {
            dialog->Resize(c.size);
        }
        drain();

        QWidget* box = dialog->Content();
        const QRect whole = rectIn(window.get(), window.get());
        EXPECT_PRED_FORMAT2(inside, rectIn(dialog->Panel(), window.get()), whole);
        EXPECT_PRED_FORMAT2(inside, rectIn(box, window.get()), rectIn(dialog->Panel(), window.get()));

        QLabel* title = nullptr;
        for (auto* label : box->findChildren<QLabel*>()) {
            if (label->text() == c.title) {
                title = label;
            }
        }
        ASSERT_NE(title, nullptr);
        std::vector<std::pair<std::string, QWidget*>> parts{{"title", title}, {"content", content}};
        for (auto* button : box->findChildren<QPushButton*>()) {
            parts.emplace_back(button->text().toStdString(), button);
        }
        ASSERT_EQ(parts.size(), c.question ? 4u : 3u);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto& [name, part] = parts[i];
            const QRect at = rectIn(part, box);
            EXPECT_PRED_FORMAT2(inside, at, box->rect()) << name;
            EXPECT_PRED_FORMAT1(notCut, part) << name;
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                EXPECT_FALSE(at.intersects(rectIn(parts[j].second, box))) << name << " overlaps " << parts[j].first;
            }
        }
        for (auto* button : box->findChildren<QPushButton*>()) {
            const QRect at = rectIn(button, box);
            EXPECT_GE(box->height() - at.bottom() - 1, myTheme{}.Size("padding"))
                << button->text().toStdString() << " runs into the bottom edge";
            EXPECT_GT(at.top(), rectIn(content, box).bottom()) << "the buttons come after the content";
        }
        EXPECT_GT(rectIn(content, box).top(), rectIn(title, box).bottom()) << "the content comes after the title";
        if (c.size == QSize(1, 1)) {
            // As far as the window has room.
            EXPECT_EQ(dialog->Panel()->size(), dialog->MinSize().boundedTo(window->size()))
                << "shrunk as far as it goes";
        }
        delete dialog;
    }
}

// The notice's single button sits on its plate, whose grey face stands apart
// from the dialog's background and whose corners are round like every other
// button's: the background shows in them, not a square box around the button.
TEST_F(DialogTest, DismissButtonSitsOnItsRoundedPlate)
{
    PopUp* dialog = makeDialog("Title", {});
    dialog->Resize(QSize(300, 200));
    drain();
    QWidget* plate = find("dialogButtonPlate");
    auto* button = find<QPushButton>("dialogDismiss");
    EXPECT_TRUE(plate->isAncestorOf(button));
    EXPECT_PRED_FORMAT2(inside, rectIn(button, plate), plate->rect());

    const QImage shot = window->grab().toImage();
    const QPoint origin = plate->mapTo(window.get(), QPoint(0, 0));
    const QColor around = shot.pixelColor(origin - QPoint(1, 1));
    EXPECT_EQ(shot.pixelColor(origin + QPoint(4, plate->height() / 2)), QColor(217, 217, 214)) << "the face";
    for (const QPoint corner : {QPoint(0, 0), QPoint(plate->width() - 1, 0), QPoint(0, plate->height() - 1),
                                QPoint(plate->width() - 1, plate->height() - 1)}) {
        EXPECT_EQ(shot.pixelColor(origin + corner), around) << "corner " << corner.x() << "," << corner.y();
    }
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

// A pop-up belongs to the page it was shown over: another page in its place
// hides it, while one shown over the new page stays.
TEST_F(DialogTest, PopUpsGoWithThePageTheyWereShownOver)
{
    window->SetContent(new QWidget);
    PopUp* first = makeDialog("About the first page", {});
    ASSERT_TRUE(window->popupIsActive());

    window->SetContent(new QWidget);
    EXPECT_FALSE(first->Shown());
    EXPECT_FALSE(window->popupIsActive());

    PopUp* second = makeDialog("About the second page", {});
    drain();  // the first page's deletion
    EXPECT_TRUE(second->Shown());
    EXPECT_EQ(second->Page(), window->Content());

    window->SetContent(new QWidget);
    EXPECT_FALSE(second->Shown());
    EXPECT_FALSE(window->popupIsActive());
}

// Escape dismisses a notice as its button does (its function runs) and
// answers a question with "No".
TEST_F(DialogTest, EscapeDismissesANoticeAndAnswersAQuestionNo)
{
    int done = 0;
    makeDialog("Title", [&] { ++done; });
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(count("customDialog"), 0);

    std::vector<bool> answers;
    ShowConfirmDialog("Delete?", "Yes", "No", new QLabel("sure?"), [&](bool yes) { answers.push_back(yes); },
                      window.get());
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(count("confirmDialog"), 0);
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
