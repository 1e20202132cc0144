#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>

#include "app/shell/widgets.h"
#include "i18n/i18n.h"
#include "store/service.h"
#include "pinfixture.h"
#include "tests/support/languageguard.h"

namespace app::testing {
namespace {

using namespace std::chrono_literals;

class PinPageTest : public PinTest {
protected:
    void SetUp() override
    {
        stored = storedText(kPin, 3, 90);
        writeDataFile(stored);
    }
    // Puts the fixture's English back after a test that switches language.
    testsupport::ScopedLanguage languageGuard;

    // Runs the lockout's remaining ticks, one second each.
    void tick(int times)
    {
        for (int i = 0; i < times; ++i) {
            advance(1s);
        }
    }
    // Wrong PINs up to the `n`th, waiting out the lockouts on the way.
    void failUpTo(int n)
    {
        for (int i = 1; i <= n; ++i) {
            tryPin("000000");
            if (i % 3 == 0 && i < n) {
                tick(31);
                if (i == 9) {
                    click("pinWarningOk");
                }
            }
        }
    }
    QString label() { return errorLabel()->text(); }

    static constexpr const char* kPin = "482916";
    std::string stored;
};

TEST_F(PinPageTest, LayoutByMode)
{
    const struct {
        PinPageState state;
        int dy;
        const char* toolbar;
    } cases[] = {
        {PinPageStartup, 60, nullptr},
        {PinPageChange, 0, "backToolbar"},
        {PinPageLocked, 0, "lockedToolbar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        showPinPage(c.state, stored);
        EXPECT_EQ(find("pinHeading")->geometry(), QRect(70, 85 + c.dy, 200, 50));
        EXPECT_EQ(find<QLabel>("pinHeading")->text(), "Enter PIN code");
        EXPECT_EQ(find("pinErrorLabel")->geometry(), QRect(25, 140 + c.dy, 270, 50));
        EXPECT_EQ(find("pinForm")->geometry(), QRect(20, 130 + c.dy, 250, 100));
        EXPECT_EQ(find("pinOk")->geometry(), QRect(120, 215 + c.dy, 80, 50));
        EXPECT_EQ(find("pinWarningOk")->geometry(), QRect(120, 255 + c.dy, 80, 50));
        EXPECT_EQ(find<QPushButton>("pinOk")->text(), "   OK   ");
        EXPECT_FALSE(find("pinWarningOk")->isVisible());
        EXPECT_FALSE(okButton()->isEnabled());
        EXPECT_TRUE(entry()->hasFocus()) << "typing goes to the PIN at once";
        EXPECT_EQ(entry()->placeholderText(), "Enter PIN code");
        EXPECT_EQ(count("backToolbar") + count("lockedToolbar"), c.toolbar ? 1 : 0);
        if (c.toolbar) {
            EXPECT_EQ(count(c.toolbar), 1);
        }
    }
    showPinPage(PinPageLocked, stored);
    EXPECT_EQ(find<QLabel>("toolbarTitle")->text(), "Checking application PIN code");
    showPinPage(PinPageChange, stored);
    EXPECT_EQ(find<QLabel>("toolbarTitle")->text(), "Change PIN");
}

TEST_F(PinPageTest, EntryRule)
{
    showPinPage(PinPageStartup, stored);
    typeText("pinEntry", "12 3");
    EXPECT_FALSE(okButton()->isEnabled());
    EXPECT_EQ(entry()->validationError(), "PIN code contains spaces");
    EXPECT_TRUE(entry()->indicatorShown());
    QTest::keyClick(entry(), Qt::Key_Return);
    drain();
    EXPECT_EQ(service->vault().Counter, 0);
    EXPECT_EQ(shownPopUp(), nullptr);

    entry()->clear();
    drain();
    EXPECT_FALSE(okButton()->isEnabled());
    EXPECT_EQ(entry()->validationError(), "PIN code is missing");
    QTest::keyClick(entry(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(service->vault().Counter, 0);

    // No minimum length here.
    typeText("pinEntry", "1");
    EXPECT_TRUE(okButton()->isEnabled());
    EXPECT_EQ(entry()->validationError(), "");
}

TEST_F(PinPageTest, FirstWrongPinShowsThePopUp)
{
    showPinPage(PinPageStartup, stored);
    tryPin("000000");
    PopUp* popup = shownPopUp();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->InnerSize(), QSize(240, 100));
    EXPECT_EQ(find<QLabel>("pinPopUpTitle")->text(), "Incorrect PIN code");
    EXPECT_EQ(service->vault().Counter, 1);
    EXPECT_EQ(entry()->text(), "000000");
    EXPECT_TRUE(okButton()->isEnabled());
    EXPECT_TRUE(service->vault().PinInUseIs(""));
    click("pinPopUpOk");
    EXPECT_EQ(shownPopUp(), nullptr);
}

TEST_F(PinPageTest, EnterChecksLikeOk)
{
    showPinPage(PinPageStartup, stored);
    typeText("pinEntry", "000000");
    QTest::keyClick(entry(), Qt::Key_Enter, Qt::KeypadModifier);
    drain();
    EXPECT_EQ(service->vault().Counter, 1);
    EXPECT_NE(shownPopUp(), nullptr);
}

// Keys go where the focus is, as for a user at the keyboard.
void pressKey(Qt::Key key)
{
    QTest::keyClick(static_cast<QWidget*>(nullptr), key);
    GuiTest::drain();
}
void typeKeys(const QString& text)
{
    QTest::keyClicks(static_cast<QWidget*>(nullptr), text);
    GuiTest::drain();
}

// Without the mouse: Tab into the entry, a wrong PIN and Enter bring the
// pop-up, Enter closes it with the focus back in the entry, and the next
// attempt is typed straight away.
TEST_F(PinPageTest, KeyboardAloneThroughTheWrongPinPopUp)
{
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(enter);
        service->vault().Counter = 0;
        showPinPage(PinPageStartup, stored);
        QApplication::setActiveWindow(window.get());
        drain();
        pressKey(Qt::Key_Tab);
        ASSERT_TRUE(entry()->hasFocus());
        typeKeys("000000");
        pressKey(enter);
        PopUp* popup = shownPopUp();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isAncestorOf(QApplication::focusWidget()));

        pressKey(enter);
        EXPECT_EQ(shownPopUp(), nullptr);
        EXPECT_TRUE(entry()->hasFocus());
        typeKeys("1");
        EXPECT_EQ(entry()->text(), "0000001");

        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_A, Qt::ControlModifier);
        typeKeys(kPin);
        pressKey(enter);
        EXPECT_EQ(window->Content()->objectName(), "mainPage");
    }
}

// The wait message at 30, 22, 21, 11 and 0 seconds; the entry comes back
// after the 31st tick and the timer ends at the 32nd.
TEST_F(PinPageTest, ThirdWrongPinLocksOutForThirtyTicks)
{
    const struct {
        const char* language;
        const char* prefix;
        const char* s30;
        const char* s22;
        const char* s21;
        const char* s11;
        const char* s0;
    } cases[] = {
        {"en", "PIN was entered incorrectly 3 times. To continue, you need to wait ", "30 seconds", "22 seconds",
         "21 second", "11 seconds", "0 seconds"},
        {"ru", "Пароль был введен неверно 3 раза. Для продолжения работы необходимо подождать ", "30 секунд",
         "22 секунды", "21 секунду", "11 секунд", "0 секунд"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        i18n::SetLanguage(c.language);
        service->vault().Counter = 0;
        showPinPage(PinPageStartup, stored);
        const QString prefix = QString::fromUtf8(c.prefix);
        failUpTo(3);
        EXPECT_EQ(shownPopUp(), nullptr) << "no pop-up for a lockout";
        EXPECT_FALSE(entry()->isVisible());
        EXPECT_FALSE(okButton()->isVisible());
        EXPECT_TRUE(entry()->blockEnter);
        EXPECT_TRUE(errorLabel()->isVisible());
        EXPECT_EQ(label(), prefix + QString::fromUtf8(c.s30));
        EXPECT_TRUE(showsWholeText(errorLabel()));

        // Enter reaches the hidden entry and does nothing.
        QTest::keyClick(entry(), Qt::Key_Return);
        drain();
        EXPECT_EQ(service->vault().Counter, 3);

        tick(1);
        EXPECT_EQ(label(), prefix + QString::fromUtf8(c.s30));
        tick(8);
        EXPECT_EQ(label(), prefix + QString::fromUtf8(c.s22));
        tick(1);
        EXPECT_EQ(label(), prefix + QString::fromUtf8(c.s21));
        tick(10);
        EXPECT_EQ(label(), prefix + QString::fromUtf8(c.s11));
        tick(10);
        EXPECT_FALSE(entry()->isVisible()) << "still locked after 30 ticks";
        tick(1);
        EXPECT_EQ(label(), prefix + QString::fromUtf8(c.s0));
        EXPECT_TRUE(entry()->isVisible());
        EXPECT_TRUE(okButton()->isVisible());
        EXPECT_FALSE(entry()->blockEnter);
        EXPECT_FALSE(errorLabel()->isVisible());
        EXPECT_EQ(clock->Pending(), 0u) << "the lockout's timer runs on after it";
    }
}

TEST_F(PinPageTest, SixthWrongPinInRussian)
{
    i18n::SetLanguage("ru");
    showPinPage(PinPageLocked, stored);
    failUpTo(6);
    EXPECT_TRUE(label().startsWith(QString::fromUtf8("Пароль был введен неверно 6 раз.")));
}

TEST_F(PinPageTest, NinthWrongPinEndsInTheWarning)
{
    showPinPage(PinPageStartup, stored);
    failUpTo(9);
    tick(31);
    EXPECT_EQ(label(), "The PIN code was entered incorrectly 9 times. If the 10th attempt fails, all data stored in "
                       "the application will be deleted");
    EXPECT_TRUE(find("pinWarningOk")->isVisible());
    EXPECT_FALSE(entry()->isVisible());
    // The warning takes more lines than the label's box was laid out for.
    EXPECT_TRUE(showsWholeText(errorLabel()));
    EXPECT_EQ(errorLabel()->pos(), QPoint(25, 200));
    EXPECT_EQ(errorLabel()->width(), 270);
    tick(5);
    EXPECT_FALSE(entry()->isVisible()) << "the warning waits for its button";
    click("pinWarningOk");
    EXPECT_TRUE(entry()->isVisible());
    EXPECT_TRUE(okButton()->isVisible());
    EXPECT_FALSE(entry()->blockEnter);
    EXPECT_FALSE(errorLabel()->isVisible());
    EXPECT_FALSE(find("pinWarningOk")->isVisible());
}

// After the auto-lock the store is loaded; the wipe empties the list and
// the file and keeps the lock period; a new PIN starts an empty store.
TEST_F(PinPageTest, TenthWrongPinWipes)
{
    ASSERT_TRUE(service->vault().OpenTickets(kPin, stored));
    ASSERT_EQ(ticketCount(), 3u);
    showPinPage(PinPageLocked, stored);
    failUpTo(9);
    tick(31);
    click("pinWarningOk");
    tryPin("000000");
    EXPECT_EQ(window->Content()->objectName(), "wipePage");
    EXPECT_EQ(service->vault().Counter, 0);
    EXPECT_EQ(ticketCount(), 0u);
    EXPECT_EQ(dataFileSize(), 0u);
    service->vault().Change([&](store::UserData& data) {
        EXPECT_EQ(data.Period, 90);
    });
    EXPECT_EQ(find<QLabel>("wipeHeading")->text(), "Attention");
    EXPECT_TRUE(find<QLabel>("wipeText")->text().startsWith("The maximum number of failed PIN code attempts"));
    EXPECT_GE(find("wipeImage")->width(), 220);

    click("wipeNewApp");
    EXPECT_EQ(window->Content()->objectName(), "setPinPage");
    EXPECT_EQ(count("setPinIntro"), 1);
    typeText("pinEntry", "777777");
    typeText("pinRepeatEntry", "777777");
    click("setPinOk");
    EXPECT_EQ(window->Content()->objectName(), "startPage");

    service = std::make_unique<Service>(dir);
    service->SetClock(clock);
    ASSERT_TRUE(service->Init(window.get()));
    tryPin("777777");
    EXPECT_EQ(window->Content()->objectName(), "startPage");
    service->vault().Change([&](store::UserData& data) {
        EXPECT_EQ(data.Period, 90);
    });

    // The new file has a new device key: a copy of the old one stays shut.
    store::Service copy;
    EXPECT_FALSE(copy.DecryptData(kPin, salt, stored));
}

TEST_F(PinPageTest, TenthWrongPinAtStartUpEmptiesTheFile)
{
    showPinPage(PinPageStartup, stored);
    failUpTo(10);
    EXPECT_EQ(window->Content()->objectName(), "wipePage");
    EXPECT_EQ(dataFileSize(), 0u);
    // A copy of the file from before (a backup) went with the device key.
    EXPECT_FALSE(std::filesystem::exists(dataHome.keyFile()));
    store::Service copy;
    EXPECT_FALSE(copy.DecryptData(kPin, salt, stored));

    // The next start asks for a new PIN.
    service = std::make_unique<Service>(dir);
    service->SetClock(clock);
    ASSERT_TRUE(service->Init(window.get()));
    EXPECT_EQ(window->Content()->objectName(), "setPinPage");
}

// A wipe that cannot erase the file says so: the next start would still ask
// for a PIN of the old file, so "all accounts have been deleted" would be
// untrue.
TEST_F(PinPageTest, TenthWrongPinWithAnUnwritableFileIsReported)
{
    showPinPage(PinPageStartup, stored);
    // A folder in the file's place cannot be opened for writing, even by root.
    std::filesystem::remove(dataFile());
    std::filesystem::create_directory(dataFile());
    failUpTo(10);
    ASSERT_EQ(window->Content()->objectName(), "errorPage");
    EXPECT_EQ(find<QLabel>("errorTitle")->text(), translated("pinpage.wipe_failed"));
    EXPECT_EQ(count("wipeText"), 0);
    EXPECT_EQ(ticketCount(), 0u);
    // The device key stays with the file it still opens.
    EXPECT_TRUE(std::filesystem::exists(dataHome.keyFile()));

    click("backButton");
    EXPECT_EQ(window->Content()->objectName(), "setPinPage");
}

TEST_F(PinPageTest, ChangeModeNeverLocksOut)
{
    showPinPage(PinPageChange, stored);
    for (int i = 0; i < 12; ++i) {
        tryPin("000000");
        ASSERT_NE(shownPopUp(), nullptr) << i;
        ASSERT_TRUE(entry()->isVisible()) << i;
    }
    EXPECT_EQ(service->vault().Counter, 0);
    EXPECT_EQ(clock->Pending(), 0u);
    EXPECT_GT(dataFileSize(), 0u);
    tryPin(kPin);
    EXPECT_TRUE(service->vault().PinInUseIs(kPin));
    EXPECT_EQ(count("setPinPage"), 1);
}

TEST_F(PinPageTest, RightPinAfterEightWrongOnesOpensTheAccounts)
{
    showPinPage(PinPageStartup, stored);
    failUpTo(8);
    tryPin(kPin);
    EXPECT_EQ(window->Content()->objectName(), "mainPage");
    EXPECT_EQ(service->vault().Counter, 0);
    EXPECT_TRUE(service->vault().PinInUseIs(kPin));
    EXPECT_EQ(ticketCount(), 3u);

    // Three further failures at the next lock give a lockout, not a wipe.
    showPinPage(PinPageLocked, stored);
    failUpTo(3);
    EXPECT_TRUE(entry()->blockEnter);
    EXPECT_EQ(ticketCount(), 3u);
    // A failed check leaves the PIN in use alone.
    EXPECT_TRUE(service->vault().PinInUseIs(kPin));
}

TEST_F(PinPageTest, UndecodableTextGivesTheErrorPageAndBackReturnsToThePinPage)
{
    for (PinPageState state : {PinPageStartup, PinPageLocked}) {
        SCOPED_TRACE(state);
        service->vault().Counter = 0;
        showPinPage(state, "not base32 at all!");
        tryPin(kPin);
        EXPECT_EQ(window->Content()->objectName(), "errorPage");
        EXPECT_EQ(find<QLabel>("errorTitle")->text(), "Error processing PIN code!");
        EXPECT_FALSE(find<QTextEdit>("errorText")->toPlainText().isEmpty());
        EXPECT_EQ(service->vault().Counter, 0);
        click("backButton");
        EXPECT_EQ(count("pinPage"), 1);
        EXPECT_EQ(count("mainPage") + count("startPage"), 0);
        EXPECT_EQ(count("lockedToolbar"), state == PinPageLocked ? 1 : 0);
        // The page came back with the same stored text: it fails again,
        // still without counting, since it says nothing about the PIN.
        tryPin(kPin);
        EXPECT_EQ(window->Content()->objectName(), "errorPage");
        EXPECT_EQ(service->vault().Counter, 0);
    }
}

TEST_F(PinPageTest, UndecodableTextInChangeModeGoesBackToTheMainPage)
{
    showPinPage(PinPageChange, "not base32 at all!");
    tryPin(kPin);
    EXPECT_EQ(window->Content()->objectName(), "errorPage");
    EXPECT_EQ(service->vault().Counter, 0);
    click("backButton");
    EXPECT_EQ(window->Content()->objectName(), "startPage");
}

// A file emptied behind the program's back opens with no PIN.
TEST_F(PinPageTest, EmptyStoredTextOpensWithNoPin)
{
    showPinPage(PinPageLocked, "");
    tryPin(kPin);
    EXPECT_EQ(window->Content()->objectName(), "errorPage");
    EXPECT_EQ(count("errorText"), 0);
    EXPECT_TRUE(service->vault().PinInUseIs(""));
    EXPECT_EQ(service->vault().Counter, 0);
}

TEST_F(PinPageTest, OddPins)
{
    const std::string cyrillic = "пинкод";
    const std::string longPin(10000, '9');
    for (const std::string& pin : {cyrillic, longPin}) {
        const std::string text = storedText(pin, 1);
        showPinPage(PinPageStartup, text);
        tryPin("000000");
        EXPECT_NE(shownPopUp(), nullptr);
        tryPin(QString::fromStdString(pin));
        EXPECT_EQ(window->Content()->objectName(), "mainPage");
        EXPECT_TRUE(service->vault().PinInUseIs(pin));
        service->vault().Counter = 0;
    }
}

// A device key that cannot be read says nothing about the PIN: the right
// PIN typed again and again neither locks out nor wipes, and each time the
// error page says what to do. With the key back, the same PIN opens.
TEST_F(PinPageTest, MissingDeviceKeyIsNeverCountedAsAWrongPin)
{
    const auto keyFile = dataHome.keyFile();
    const auto away = dataHome.root() / "device.key.away";
    std::filesystem::rename(keyFile, away);
    for (PinPageState state : {PinPageStartup, PinPageLocked}) {
        SCOPED_TRACE(state);
        showPinPage(state, stored);
        for (int i = 1; i <= 10; ++i) {
            SCOPED_TRACE(i);
            tryPin(kPin);
            ASSERT_EQ(window->Content()->objectName(), "errorPage");
            EXPECT_EQ(find<QLabel>("errorTitle")->text(), "The device key cannot be read");
            const QString details = find<QTextEdit>("errorText")->toPlainText();
            EXPECT_TRUE(details.contains("Unlock the keyring")) << details.toStdString();
            EXPECT_TRUE(details.contains("device.key")) << details.toStdString();
            EXPECT_EQ(service->vault().Counter, 0);
            click("backButton");
            ASSERT_EQ(count("pinPage"), 1);
        }
    }
    EXPECT_EQ(dataFileSize(), stored.size());
    EXPECT_FALSE(std::filesystem::exists(keyFile)) << "a check must not make a new key";

    std::filesystem::rename(away, keyFile);
    showPinPage(PinPageStartup, stored);
    tryPin(kPin);
    EXPECT_EQ(window->Content()->objectName(), "mainPage");
    EXPECT_EQ(ticketCount(), 3u);
}

}  // namespace
}  // namespace app::testing
