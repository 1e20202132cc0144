#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <string>
#include <vector>

#include "app/push/pushSurvey.h"
#include "app/shell/popup.h"
#include "app/shell/widgets.h"
#include "guitest.h"
#include "i18n/i18n.h"
#include "parseurl/otpurl.h"
#include "tests/support/languageguard.h"

namespace app::testing {
namespace {

using namespace std::chrono_literals;

class ErrorPageTest : public GuiTest {
protected:
    void addTicket()
    {
        service->vault().Change([&](store::UserData& data) {
            data.Tickets.push_back(std::make_shared<parseurl::OtpURL>());
        });
    }
    // The labels and text views placed on the page's free-layout area.
    int areaItems()
    {
        QWidget* area = find("errorArea");
        return static_cast<int>(area->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size() +
                                area->findChildren<QTextEdit*>(Qt::FindDirectChildrenOnly).size());
    }
    QString clipboard() const { return QGuiApplication::clipboard()->text(); }
};

TEST_F(ErrorPageTest, WithoutErrorTwoItemsAndTheTitleAloneIsCopied)
{
    service->errorPage(true, "Could not read", std::nullopt, {}, window.get());
    EXPECT_EQ(areaItems(), 2);
    EXPECT_EQ(find<QLabel>("errorHeader")->text(), "Error");
    EXPECT_EQ(find<QLabel>("errorTitle")->text(), "Could not read");
    EXPECT_EQ(window->findChild<QWidget*>("errorText"), nullptr);

    QGuiApplication::clipboard()->setText("something else");
    click("copyButton");
    EXPECT_EQ(clipboard(), "Could not read");
}

TEST_F(ErrorPageTest, WithErrorThreeItemsPlacedAndBothTextsCopied)
{
    service->errorPage(true, "Could not read", Error::New("disk is gone"), {}, window.get());
    EXPECT_EQ(areaItems(), 3);
    EXPECT_EQ(find("errorHeader")->geometry(), QRect(90, 40, 200, 50));
    EXPECT_EQ(find("errorTitle")->geometry(), QRect(20, 90, 260, 50));
    EXPECT_EQ(find("errorText")->geometry(), QRect(20, 150, 260, 50));
    EXPECT_EQ(find<QTextEdit>("errorText")->toPlainText(), "disk is gone");
    click("copyButton");
    EXPECT_EQ(clipboard(), "Could not read disk is gone");
}

// An error about a file names its path, often long and without a space. The
// page shows all of it in either language, scrolling a text taller than the
// page, lets the user select it, and both copies (the toolbar's and the
// selection's) give the exact text.
TEST_F(ErrorPageTest, LongPathIsShownWholeAndCopiedExactly)
{
    // Qt breaks a line after a slash but never after a backslash: a Windows
    // path is one long word.
    QString path = "C:\\Users\\user\\AppData\\Roaming\\vestrel";
    while (path.size() < 300) {
        path += "\\Folder" + QString::number(path.size());
    }
    path.truncate(300);
    const QString manyLines = (path + " ").repeated(8).trimmed();
    for (const char* language : {"en", "ru"}) {
        const testsupport::ScopedLanguage inLanguage(language);
        for (const QString& error : {path, manyLines}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(error.size()) + " characters");
            const std::string title = i18n::T("pinpage.wrong_reading");
            service->errorPage(false, title, Error::New(error.toStdString()), {}, window.get());
            auto* text = find<QTextEdit>("errorText");
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->toPlainText(), error);
            EXPECT_EQ(text->accessibleName(), translated("error.details"));

            // Nothing runs past the right edge, the view stays on the page,
            // and the end of the text is in sight: at once for the path, after
            // scrolling down for the longer text.
            EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
            const QRect box(text->mapTo(window.get(), QPoint(0, 0)), text->size());
            EXPECT_TRUE(window->rect().contains(box));
            QTextCursor end(text->document());
            end.movePosition(QTextCursor::End);
            if (error.size() > 300) {
                EXPECT_FALSE(text->viewport()->rect().contains(text->cursorRect(end)));
                text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
            }
            EXPECT_TRUE(text->viewport()->rect().contains(text->cursorRect(end)));

            click("copyButton");
            EXPECT_EQ(clipboard(), QString::fromStdString(title) + " " + error);

            // Selected with the keyboard and copied: the same characters. The
            // view is reached on purpose; it does not start with the focus
            // and a caret as if it were an entry.
            EXPECT_FALSE(text->hasFocus());
            QGuiApplication::clipboard()->clear();
            text->setFocus();
            QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(clipboard(), error);
            EXPECT_TRUE(find<QLabel>("errorTitle")->textInteractionFlags() & Qt::TextSelectableByMouse);
        }
    }
}

TEST_F(ErrorPageTest, BackShowsTheMainPageThenRunsTheAction)
{
    QString contentWhenActionRan;
    service->errorPage(false, "t", std::nullopt, [&] { contentWhenActionRan = window->Content()->objectName(); },
                       window.get());
    click("backButton");
    // Without tickets the main page is the start page.
    EXPECT_EQ(contentWhenActionRan, "startPage");
    EXPECT_EQ(window->Content()->objectName(), "startPage");
}

TEST_F(ErrorPageTest, BackDestinationReplacesTheMainPage)
{
    std::vector<std::string> calls;
    service->errorPage(
        false, "t", std::nullopt, [&] { calls.push_back("action"); }, window.get(),
        [&] {
            calls.push_back("destination");
            auto* page = new QWidget;
            page->setObjectName("pinAgain");
            window->SetContent(page);
        });
    click("backButton");
    EXPECT_EQ(calls, (std::vector<std::string>{"destination", "action"}));
    EXPECT_EQ(window->Content()->objectName(), "pinAgain");
}

TEST_F(ErrorPageTest, LeavingTheMainPageStopsItsActivitiesOnlyWithTickets)
{
    service->verifyPassword(nullptr, window.get());
    WorkFlags& flags = service->pushSurvey().workFlags();
    flags.Set("https://a.example", true);
    flags.Set("https://b.example", true);

    service->errorPage(true, "t", std::nullopt, {}, window.get());
    EXPECT_TRUE(service->autoLock.Running()) << "no ticket, nothing was started";
    EXPECT_TRUE(flags.Get("https://a.example"));

    addTicket();
    service->errorPage(false, "t", std::nullopt, {}, window.get());
    EXPECT_TRUE(service->autoLock.Running()) << "the flag is clear";

    service->errorPage(true, "t", std::nullopt, {}, window.get());
    EXPECT_FALSE(service->autoLock.Running());
    for (const auto& [address, run] : flags.Snapshot()) {
        EXPECT_FALSE(run) << address;
    }
}

TEST_F(ErrorPageTest, TwoCopiesShowOneNoticeHiddenHalfASecondAfterTheFirst)
{
    service->errorPage(false, "t", std::nullopt, {}, window.get());
    ASSERT_EQ(count("copiedNotice"), 1);
    auto* notice = find<PopUp>("copiedNotice");
    EXPECT_FALSE(notice->Shown());
    EXPECT_EQ(notice->InnerSize(), QSize(130, 40));

    click("copyButton");
    EXPECT_TRUE(notice->Shown());
    advance(300ms);
    // The notice covers the toolbar: tap the copy button directly.
    QTest::mouseClick(find<QToolButton>("copyButton"), Qt::LeftButton);
    drain();
    EXPECT_TRUE(notice->Shown());
    EXPECT_EQ(count("copiedNotice"), 1);

    advance(199ms);
    EXPECT_TRUE(notice->Shown());
    advance(1ms);
    EXPECT_FALSE(notice->Shown()) << "hidden 500 ms after the first copy";
    advance(300ms);
    EXPECT_FALSE(notice->Shown());
    EXPECT_EQ(clock->Pending(), 0u);
}

TEST_F(ErrorPageTest, NoticeGoesWithItsPageAndALateTimerIsHarmless)
{
    service->errorPage(false, "t", std::nullopt, {}, window.get());
    click("copyButton");
    auto* next = new QWidget;
    window->SetContent(next);
    EXPECT_EQ(count("copiedNotice"), 0);
    ASSERT_EQ(clock->Pending(), 1u) << "the copy's hiding timer outlives the page";

    advance(500ms);
    // The timer has run and found nothing to hide: the next page stays, with
    // nothing over it and the focus free to reach it.
    EXPECT_EQ(clock->Pending(), 0u);
    EXPECT_EQ(window->Content(), next);
    EXPECT_EQ(count("copiedNotice"), 0);
    EXPECT_FALSE(window->popupIsActive());
    EXPECT_TRUE(next->isVisible());
}

TEST_F(ErrorPageTest, SimpleErrorDialogShowsTheMessageAndOkRunsTheAction)
{
    auto* page = new QWidget;
    window->SetContent(page);
    int actions = 0;
    service->simpleErrorDialog("Padding error", "An empty field was detected! Please insert a link", [&] { ++actions; },
                              window.get());
    EXPECT_EQ(find<QLabel>("dialogTitle")->text(), "Padding error");
    auto* message = find<QLabel>("errorDialogMessage");
    EXPECT_EQ(message->text(), "An empty field was detected! Please insert a link");
    EXPECT_TRUE(message->wordWrap());
    EXPECT_FALSE(message->font().bold());
    EXPECT_EQ(find<QAbstractButton>("dialogDismiss")->text(), "OK");
    // The dialog finds room for every line of the wrapped message.
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    EXPECT_TRUE(window->rect().contains(find("popUpPanel")->geometry()));

    click("dialogDismiss");
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(count("customDialog"), 0);
    EXPECT_EQ(window->Content(), page);
}

TEST_F(ErrorPageTest, BackToolbarShowsTheMainPageBeforeTheAction)
{
    QString contentWhenActionRan;
    QToolBar* bar = service->goBackToolBar("Change PIN", [&] { contentWhenActionRan = window->Content()->objectName(); },
                                           window.get());
    auto* page = new QWidget;
    bar->setParent(page);
    window->SetContent(page);
    EXPECT_EQ(find<QLabel>("toolbarTitle")->text(), "Change PIN");
    EXPECT_TRUE(find<QLabel>("toolbarTitle")->font().bold());
    click("backButton");
    EXPECT_EQ(contentWhenActionRan, "startPage");
}

TEST_F(ErrorPageTest, IconOnlyButtonsHaveAccessibleNames)
{
    service->errorPage(false, "t", std::nullopt, {}, window.get());
    const auto buttons = window->findChildren<QToolButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    for (QToolButton* b : buttons) {
        if (b->objectName() == "qt_toolbar_ext_button") {
            continue;  // Qt's own overflow arrow, hidden while all fits
        }
        EXPECT_FALSE(b->objectName().isEmpty());
        EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    }
}

}  // namespace
}  // namespace app::testing
