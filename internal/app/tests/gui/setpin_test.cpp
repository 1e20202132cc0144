/*
 * Drives the page for choosing a PIN through its own widgets: a test shows the page, types into
 * the two entries, presses OK or Enter, then looks at the page on screen, the PIN in use and the
 * data file. Tests of saving build a second Service on the same folder to stand for a restart, so
 * what opens afterwards must have come from disk. Changes of an existing PIN start from a stored
 * file with two accounts and pass through the PIN page first, as the old PIN has to be accepted
 * before a new one can be typed.
 */
#include <QApplication>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

#include "app/pin/pinEntry.h"
#include "i18n/i18n.h"
#include "store/service.h"
#include "pinfixture.h"
#include "tests/support/files.h"
#include "tests/support/languageguard.h"

namespace app::testing {
namespace {

// The accessors search the window at every call because showSetPin() replaces the page. A pointer
// taken from them must not be kept across another showSetPin().
class SetPinTest : public PinTest {
protected:
    void showSetPin(bool pinChange)
    {
        window->SetContent(service->setPinPage(window.get(), pinChange));
        drain();
    }
    PasEntry* first() { return find<PasEntry>("pinEntry"); }
    ValidPasEntry* second() { return find<ValidPasEntry>("pinRepeatEntry"); }
    QPushButton* ok() { return find<QPushButton>("setPinOk"); }
};

TEST_F(SetPinTest, ValidityOfThePair)
{
    // Six letters, yet twelve bytes in UTF-8: a PIN need not be made of digits.
    const QString cyrillic = QString::fromUtf8("пинкод");
    const struct {
        const char* name;
        QString first;
        QString second;
        bool valid;
        QString message;
    } cases[] = {
        {"both empty", "", "", false, ""},
        {"only the first", "123456", "", false, ""},
        {"only the second", "", "123456", false, ""},
        {"mismatch", "123456", "654321", false, "PIN codes do not match"},
        {"space", "123 456", "123 456", false, "PIN code contains spaces"},
        {"five characters", "12345", "12345", false, "PIN code length is less than 6 characters"},
        {"six digits", "123456", "123456", true, ""},
        {"six Cyrillic letters", cyrillic, cyrillic, true, ""},
        {"mismatch wins over space and length", "1 2", "12", false, "PIN codes do not match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh page for each case, since typeText() adds to what an entry already holds.
        showSetPin(false);
        typeText("pinEntry", c.first);
        typeText("pinRepeatEntry", c.second);
        EXPECT_EQ(ok()->isEnabled(), c.valid);
        EXPECT_EQ(second()->valid, c.valid);
        // Both entries carry the same message, whichever one was typed last. An empty entry gives
        // no message, though the pair is still not valid.
        EXPECT_EQ(first()->validationError(), c.message);
        EXPECT_EQ(second()->validationError(), c.message);
        // The mark is on screen for a typed entry with a message.
        EXPECT_EQ(second()->indicatorShown(), !c.second.isEmpty() && !c.message.isEmpty());
    }
}

// Typing goes to the first entry at once; Tab goes on to the second (the
// reveal button inside an entry is no stop on the way).
TEST_F(SetPinTest, OkStartsDisabledAndTheFirstEntryHasTheFocus)
{
    showSetPin(false);
    EXPECT_FALSE(ok()->isEnabled());
    EXPECT_TRUE(first()->hasFocus());
    QTest::keyClick(first(), Qt::Key_Tab);
    EXPECT_TRUE(second()->hasFocus());
    EXPECT_EQ(first()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(second()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(first()->placeholderText(), "PIN code");
}

// Typing in one entry re-validates the other without touching it.
TEST_F(SetPinTest, TheOtherEntryFollows)
{
    showSetPin(false);
    typeText("pinRepeatEntry", "12345");
    // Five characters are too short, but nothing is reported while the first entry is empty.
    EXPECT_EQ(second()->validationError(), "");
    typeText("pinEntry", "12345");
    EXPECT_EQ(second()->validationError(), "PIN code length is less than 6 characters");
    // The first entry now holds "123456" against "12345", so the mismatch replaces the message
    // about length.
    typeText("pinEntry", "6");
    EXPECT_EQ(second()->validationError(), "PIN codes do not match");
    EXPECT_TRUE(second()->indicatorShown());
    // This makes the repetition "123456" too, and the message goes from both entries.
    typeText("pinRepeatEntry", "6");
    EXPECT_EQ(first()->validationError(), "");
    EXPECT_EQ(second()->validationError(), "");
    EXPECT_FALSE(second()->indicatorShown());
    EXPECT_TRUE(ok()->isEnabled());
}

TEST_F(SetPinTest, RevealShowsTheText)
{
    showSetPin(false);
    auto* reveal = first()->findChild<QAction*>("reveal");
    ASSERT_NE(reveal, nullptr);
    reveal->trigger();
    EXPECT_EQ(first()->echoMode(), QLineEdit::Normal);
    reveal->trigger();
    EXPECT_EQ(first()->echoMode(), QLineEdit::Password);

    // The keyboard's way, in the entry that has the focus only.
    QTest::keyClick(first(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(first()->echoMode(), QLineEdit::Normal);
    // The tooltip names what the next press does, so it says "Hide" while the text is readable.
    EXPECT_EQ(reveal->toolTip(), "Hide PIN code (Ctrl+H)");
    EXPECT_EQ(second()->echoMode(), QLineEdit::Password);
}

TEST_F(SetPinTest, EnterInTheFirstEntryMovesTheFocus)
{
    // Qt reports the main Return key and the keypad's Enter as different keys, so both are tried.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        showSetPin(false);
        // A widget has the focus only while its window is active, so activation comes before
        // setFocus().
        QApplication::setActiveWindow(window.get());
        first()->setFocus();
        drain();
        ASSERT_TRUE(first()->hasFocus());
        QTest::keyClick(first(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        drain();
        EXPECT_TRUE(second()->hasFocus()) << key;
        EXPECT_EQ(window->Content()->objectName(), "setPinPage");
    }
}

TEST_F(SetPinTest, EnterInTheRepetitionSavesOnlyAValidPair)
{
    showSetPin(false);
    // "123456" against "12345" is a mismatch: Enter must leave the page in place and write no
    // file.
    typeText("pinEntry", "123456");
    typeText("pinRepeatEntry", "12345");
    QTest::keyClick(second(), Qt::Key_Return);
    drain();
    EXPECT_EQ(window->Content()->objectName(), "setPinPage");
    EXPECT_FALSE(std::filesystem::exists(dataFile()));

    // The added digit completes "123456", and the same key press now saves and moves on.
    typeText("pinRepeatEntry", "6");
    QTest::keyClick(second(), Qt::Key_Enter, Qt::KeypadModifier);
    drain();
    EXPECT_EQ(window->Content()->objectName(), "startPage");
    EXPECT_GT(dataFileSize(), 0u);
}

// A new PIN survives a restart: the next start asks for it and it opens the
// (empty) store, while another PIN does not.
TEST_F(SetPinTest, NewPinIsWrittenAndReadBackAfterRestart)
{
    // A value to look for after the restart: finding 180 again shows that the store's data came
    // back with the PIN.
    service->vault().Change([&](store::UserData& data) {
        data.Period = 180;
    });
    showSetPin(false);
    const QString pin = QString::fromUtf8("пароль");
    typeText("pinEntry", pin);
    typeText("pinRepeatEntry", pin);
    click("setPinOk");
    EXPECT_EQ(window->Content()->objectName(), "startPage");
    EXPECT_TRUE(service->vault().PinInUseIs(pin.toStdString()));
    ASSERT_GT(dataFileSize(), 0u);

    // The assignment builds the new Service before it destroys the old one, so the two exist
    // together for a moment.
    service = std::make_unique<Service>(dir);
    service->SetClock(clock);
    ASSERT_TRUE(service->Init(window.get()));
    EXPECT_EQ(window->Content()->objectName(), "pinPage");
    tryPin("123456");
    EXPECT_NE(shownPopUp(), nullptr);
    // After the refused PIN the vault still has the empty one in use; a wrong attempt must not
    // leave its text behind as the PIN.
    EXPECT_TRUE(service->vault().PinInUseIs(""));
    tryPin(pin);
    EXPECT_EQ(window->Content()->objectName(), "startPage");
    EXPECT_TRUE(service->vault().PinInUseIs(pin.toStdString()));
    service->vault().Change([&](store::UserData& data) {
        EXPECT_EQ(data.Period, 180);
    });
}

TEST_F(SetPinTest, LayoutsByMode)
{
    // In change mode the heading, form and button stand 65 pixels higher: 150 becomes 85, 210
    // becomes 145 and 330 becomes 265. The intro text that fills this space is left out there.
    const struct {
        bool change;
        QRect heading, form, ok;
    } cases[] = {
        {false, {55, 150, 200, 50}, {20, 210, 250, 100}, {120, 330, 80, 50}},
        {true, {55, 85, 200, 50}, {20, 145, 250, 100}, {120, 265, 80, 50}},
    };
    for (const auto& c : cases) {
        showSetPin(c.change);
        EXPECT_EQ(find("setPinHeading")->geometry(), c.heading);
        EXPECT_EQ(find<QLabel>("setPinHeading")->text(), "Set PIN code");
        EXPECT_EQ(find("setPinForm")->geometry(), c.form);
        EXPECT_EQ(find("setPinOk")->geometry(), c.ok);
        EXPECT_EQ(count("setPinIntro"), c.change ? 0 : 1);
    }
    showSetPin(false);
    auto* intro = find<QLabel>("setPinIntro");
    // The intro is at least 50 high and grows with its wrapped text: a text needing 80 pixels at
    // width 270 gets 80, one needing 30 gets 50.
    EXPECT_EQ(intro->geometry(), QRect(20, 10, 270, std::max(50, intro->heightForWidth(270))));
}

// Russian, the default language, has the longer texts: the boxes grow
// instead of cutting off the end of the warning that a lost PIN cannot be
// recovered, or of the heading.
TEST_F(SetPinTest, LongerTextsShowWhole)
{
    for (const char* language : {"ru", "en"}) {
        SCOPED_TRACE(language);
        const testsupport::ScopedLanguage inLanguage(language);
        showSetPin(false);
        auto* intro = find<QLabel>("setPinIntro");
        auto* heading = find<QLabel>("setPinHeading");
        EXPECT_TRUE(showsWholeText(intro));
        EXPECT_TRUE(showsWholeText(heading));
        EXPECT_EQ(intro->pos(), QPoint(20, 10));
        EXPECT_EQ(intro->width(), 270);
        EXPECT_EQ(heading->pos(), QPoint(55, 150));
        // A heading from 150 to 200 ends ten pixels above the form, which starts at 210.
        EXPECT_EQ(heading->height(), 50);
    }
}

// The PIN is changed through the PIN page in change mode; afterwards only
// the new PIN opens the file.
TEST_F(SetPinTest, ChangingThePinReEncryptsTheAccounts)
{
    writeDataFile(storedText("111111", 2));
    showPinPage(PinPageChange, storedText("111111", 2));
    // In change mode the right PIN leads to the page for a new PIN, not to the accounts.
    tryPin("111111");
    auto* title = find<QLabel>("toolbarTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Changing application PIN code");
    EXPECT_EQ(find("setPinHeading")->geometry(), QRect(55, 85, 200, 50));
    typeText("pinEntry", "222222");
    typeText("pinRepeatEntry", "222222");
    click("setPinOk");
    EXPECT_EQ(window->Content()->objectName(), "mainPage");

    service = std::make_unique<Service>(dir);
    service->SetClock(clock);
    ASSERT_TRUE(service->Init(window.get()));
    // The old PIN goes first, while the store is still locked, so its refusal is seen before the
    // new one opens the file.
    tryPin("111111");
    EXPECT_NE(shownPopUp(), nullptr);
    tryPin("222222");
    EXPECT_EQ(window->Content()->objectName(), "mainPage");
    // Both accounts must survive the encryption under the new PIN.
    EXPECT_EQ(ticketCount(), 2u);
}

// A PIN change whose save fails is reported; the old PIN stays in force, in
// memory and in the file, so the next start still opens with it.
TEST_F(SetPinTest, PinChangeWhoseSaveFailsKeepsTheOldPin)
{
    const std::string stored = storedText("111111", 2);
    writeDataFile(stored);
    showPinPage(PinPageChange, stored);
    tryPin("111111");
    // Without this the later check that the old PIN is still in use would prove nothing about the
    // failed save.
    ASSERT_TRUE(service->vault().PinInUseIs("111111"));
    // Takes the place of the file write and reports failure without touching the disk. It is set
    // on this Service's vault, after the old PIN was accepted, so the failure falls on the save of
    // the new PIN.
    service->vault().SetFileReplacer([](const std::filesystem::path&, std::string_view) -> Status {
        return global::Fail("disk full");
    });
    typeText("pinEntry", "222222");
    typeText("pinRepeatEntry", "222222");
    click("setPinOk");
    ASSERT_EQ(window->Content()->objectName(), "errorPage");
    EXPECT_EQ(find<QLabel>("errorTitle")->text(), "The new PIN code was not saved; the old one stays in force");
    EXPECT_TRUE(service->vault().PinInUseIs("111111"));

    // The second Service knows nothing of the failed change and has to open what the file holds.
    service = std::make_unique<Service>(dir);
    service->SetClock(clock);
    ASSERT_TRUE(service->Init(window.get()));
    tryPin("111111");
    EXPECT_EQ(window->Content()->objectName(), "mainPage");
    EXPECT_EQ(ticketCount(), 2u);
}

// A changed PIN comes with a new device key: a copy of the file made before
// the change (a backup) no longer opens with the old PIN.
TEST_F(SetPinTest, PinChangeShutsOldCopies)
{
    const std::string stored = storedText("111111", 2);
    writeDataFile(stored);
    showPinPage(PinPageChange, stored);
    tryPin("111111");
    typeText("pinEntry", "222222");
    typeText("pinRepeatEntry", "222222");
    click("setPinOk");
    ASSERT_EQ(window->Content()->objectName(), "mainPage");

    // Decrypts directly, without the pages. The old PIN and the same salt are given, so the
    // refusal comes from the changed key.
    store::Service copy;
    EXPECT_FALSE(copy.DecryptData("111111", salt, stored));
    const std::string now = testsupport::ReadWholeFile(dataFile());
    store::Service current;
    // The counterpart: the present file opens with the new PIN and that salt, so the refusal above
    // is not a general failure to decrypt.
    ASSERT_TRUE(current.DecryptData("222222", salt, now));
    // Data is read under the store's read lock, which has to be released by hand.
    current.RLock();
    EXPECT_EQ(current.Data.Tickets.size(), 2u);
    current.RUnlock();
    // No half-finished key file may stay behind once the change is complete.
    EXPECT_FALSE(std::filesystem::exists(dataHome.keyFolder() / "device.key.new"));
}

}  // namespace
}  // namespace app::testing
