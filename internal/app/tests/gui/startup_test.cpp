/*
 * Starts the service on a temporary data folder and checks the window, the page in it, data.cfg
 * and the exit code. New() takes whether another copy is running: if so the window gets only the
 * alert page, otherwise the content of data.cfg decides between setting a PIN (empty) and asking
 * for it (not empty). Tests of the way out post a close or a click first and then enter the event
 * loop through runLoop, since Run() blocks until something ends it.
 */
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <fstream>

#include "app/shell/window.h"
#include "guitest.h"
#include "i18n/i18n.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

// Runs the event loop until the code under test ends it; a generous bound
// ends it with -1 instead of hanging the test run.
int runLoop(Service& service)
{
    // Local on purpose: it is destroyed when Run() returns, which cancels a timeout still pending,
    // so it cannot end the loop of a later test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(10000);
    return service.Run();
}

class StartupTest : public GuiTest {
protected:
    fs::path dataFile() const { return dir / "data.cfg"; }
    // Starts the service and returns its window. A failed New() is recorded but does not stop the
    // test, because gtest's ASSERT macros cannot be used in a function that returns a value;
    // callers therefore check the pointer themselves.
    Window* started(bool anotherCopy)
    {
        auto status = service->New(anotherCopy);
        EXPECT_TRUE(status) << (status ? "" : status.error().Text());
        i18n::SetLanguage("en");
        return service->MasterWindow();
    }
};

TEST_F(StartupTest, FirstStartShowsTheFixedMainWindowWithTheSetPinPage)
{
    Window* w = started(false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Vestrel 2FA Desktop");
    EXPECT_EQ(w->minimumSize(), QSize(320, 480));
    EXPECT_EQ(w->maximumSize(), QSize(320, 480));
    EXPECT_FALSE(w->windowIcon().isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Content()->objectName(), "setPinPage");
    // Fatal on failure, because file_size throws for a file that does not exist.
    ASSERT_TRUE(fs::exists(dataFile())) << "a missing data.cfg is created empty";
    EXPECT_EQ(fs::file_size(dataFile()), 0u);
}

TEST_F(StartupTest, ContentInTheTicketFileLeadsToThePinPage)
{
    // No PIN has been given at this point, so the page is chosen without decrypting the text. The
    // temporary stream closes at the end of the statement, which puts the content on disk before
    // the start reads it.
    std::ofstream(dataFile()) << "MZXW6YTBOI======";
    Window* w = started(false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Content()->objectName(), "pinPage");
}

// A save killed between writing its new file and the rename leaves that
// file beside data.cfg; a start clears it away and reads data.cfg itself.
TEST_F(StartupTest, StartRemovesTheLeftoversOfAKilledSave)
{
    fs::create_directories(dir);
    std::ofstream(dataFile()) << "MZXW6YTBOI======";
    std::ofstream(dir / "data.cfg.k1LL3d") << "half a save";
    Window* w = started(false);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(fs::exists(dir / "data.cfg.k1LL3d"));
    EXPECT_EQ(w->Content()->objectName(), "pinPage");
}

TEST_F(StartupTest, UnusableDataFolderFailsAndShowsNoWindow)
{
    // A file where the data folder should be.
    auto blocked = std::make_unique<Service>(dir / "file");
    std::ofstream(dir / "file") << "x";
    blocked->SetClock(clock);
    // Called directly, since started() would record the expected failure as an error. The window
    // object exists even so; it just is never shown.
    EXPECT_FALSE(blocked->New(false));
    ASSERT_NE(blocked->MasterWindow(), nullptr);
    EXPECT_FALSE(blocked->MasterWindow()->isVisible());
}

TEST_F(StartupTest, SecondCopyShowsOnlyTheAlertAndLeavesTheTicketFileAlone)
{
    Window* w = started(true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->minimumSize(), QSize(280, 160));
    EXPECT_EQ(w->maximumSize(), QSize(280, 160));
    EXPECT_EQ(w->Content()->objectName(), "alertPage");
    // A normal first start would have created an empty data.cfg, so its absence shows that the
    // second copy stopped before that step.
    EXPECT_FALSE(fs::exists(dataFile()));
}

TEST_F(StartupTest, ClosingTheMasterWindowEndsTheLoopWithZero)
{
    Window* w = started(false);
    ASSERT_NE(w, nullptr);
    // Posted now, run once the loop is going. With `w` as context Qt drops the call if the window
    // is gone by then. An exit code of 0 also tells this end from the guard's -1.
    QTimer::singleShot(0, w, [w] { w->close(); });
    EXPECT_EQ(runLoop(*service), 0);
}

TEST_F(StartupTest, AlertPageLayoutAndItsButtonEndsWithZero)
{
    service->New(true);
    i18n::SetLanguage("en");
    Window* w = service->MasterWindow();
    ASSERT_NE(w, nullptr);
    auto* form = w->findChild<QWidget*>("alertForm");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->geometry(), QRect(0, 0, 250, 100));
    auto* layout = qobject_cast<QFormLayout*>(form->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->rowCount(), 3);
    auto* attention = w->findChild<QLabel*>("alertAttention");
    auto* text = w->findChild<QLabel*>("alertText");
    ASSERT_TRUE(attention && text);
    EXPECT_TRUE(attention->font().bold() && text->font().bold());
    EXPECT_TRUE(attention->wordWrap() && text->wordWrap());
    auto* close = w->findChild<QPushButton*>("alertClose");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->property("importance").toString(), "danger");
    EXPECT_FALSE(close->icon().isNull());

    QTimer::singleShot(0, close, [close] { QTest::mouseClick(close, Qt::LeftButton); });
    EXPECT_EQ(runLoop(*service), 0);
}

TEST_F(StartupTest, AlertTextsFollowTheLanguage)
{
    i18n::SetLanguage("en");
    // The caller owns the page, which has no parent here; the language is set before it is built.
    std::unique_ptr<QWidget> page(service->alertPage());
    EXPECT_EQ(page->findChild<QLabel*>("alertAttention")->text(), "Attention!");
    EXPECT_EQ(page->findChild<QLabel*>("alertText")->text(), "This application has already been launched by you.");
    EXPECT_EQ(page->findChild<QPushButton*>("alertClose")->text(), "Close");
}

}  // namespace
}  // namespace app::testing
