/*
 * Checks the message line under each PIN entry: which rule's text it shows, where it sits, and
 * when it appears and goes. The tests build a page in English and in Russian, type into its
 * entries key by key, and look at the label that belongs to each entry. The language has to be set
 * before the page is built, and the OK button is never pressed, so the stored text "x" given to
 * the PIN pages is only a filler.
 */
#include <QLabel>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "i18n/i18n.h"
#include "pinfixture.h"
#include "tests/support/languageguard.h"

namespace app::testing {
namespace {

// What the user types into one entry; '\b' is the Backspace key.
struct Typing {
    QString entry;
    QString keys;
};

class MessageLineTest : public PinTest {
protected:
    // Puts the fixture's English back after a test that switches language.
    testsupport::ScopedLanguage languageGuard;

    // The label is found by the entry's object name plus a suffix: "pinEntry" leads to
    // "pinEntryMessage".
    QLabel* line(const QString& entry) { return find<QLabel>(entry + "Message"); }

    void typeKeys(const std::vector<Typing>& typing)
    {
        for (const auto& [entry, keys] : typing) {
            for (QChar ch : keys) {
                if (ch == '\b') {
                    // typeText sends its characters with an unknown key code, which would not
                    // erase anything, so Backspace is sent as a real key.
                    QTest::keyClick(find<QLineEdit>(entry), Qt::Key_Backspace);
                } else {
                    typeText(entry, QString(ch));
                }
            }
        }
        drain();
    }

    // The line shows the whole text right under its entry, in small text of
    // the error colour.
    void expectShown(const QString& entry, std::string_view key)
    {
        SCOPED_TRACE(entry.toStdString());
        QLabel* l = line(entry);
        QWidget* e = find(entry);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next step.
        ASSERT_TRUE(l && e);
        EXPECT_TRUE(l->isVisible());
        EXPECT_EQ(l->text(), translated(key));
        EXPECT_TRUE(showsWholeText(l));
        // Entry and line may have different parents, so both are mapped to window coordinates
        // before they are compared.
        const int entryBottom = e->mapTo(window.get(), QPoint(0, e->height())).y();
        const QRect box(l->mapTo(window.get(), QPoint(0, 0)), l->size());
        EXPECT_GE(box.top(), entryBottom);
        EXPECT_LE(box.top(), entryBottom + 4);
        EXPECT_TRUE(window->rect().contains(box));
        EXPECT_EQ(l->palette().color(QPalette::WindowText), myTheme{}.Color("error"));
        // pixelSize() is -1 for a font sized in points, so this comparison relies on both fonts
        // being sized in pixels.
        EXPECT_LT(l->font().pixelSize(), e->font().pixelSize());
    }
    void expectHidden(const QString& entry)
    {
        QLabel* l = line(entry);
        ASSERT_NE(l, nullptr);
        EXPECT_FALSE(l->isVisible()) << entry.toStdString();
        EXPECT_TRUE(l->text().isEmpty()) << entry.toStdString();
    }
};

TEST_F(MessageLineTest, RuleMessageShowsUnderTheEntryOnceTypedAndGoesWhenFixed)
{
    const QString first = "pinEntry";
    const QString second = "pinRepeatEntry";
    // Each case breaks one rule and then repairs it by further typing. With "12 456", four
    // Backspaces leave "12" and "3456" makes it "123456". In the change case only the repetition
    // is retyped, yet the messages under both entries must go.
    const struct {
        const char* page;
        // A function rather than a ready page, because each language needs a page built after the
        // switch.
        std::function<QWidget*()> build;
        std::vector<Typing> wrong;
        std::vector<QString> shown;
        const char* key;
        std::vector<Typing> fix;
    } cases[] = {
        {"set PIN, first use", [&] { return service->setPinPage(window.get(), false); },
         {{first, "12345"}, {second, "12345"}}, {first, second}, "setpin.set_pin_with_len",
         {{first, "6"}, {second, "6"}}},
        {"set PIN, change", [&] { return service->setPinPage(window.get(), true); },
         {{first, "123456"}, {second, "654321"}}, {first, second}, "setpin.pin_ivailable",
         {{second, "\b\b\b\b\b\b123456"}}},
        {"set PIN, spaces", [&] { return service->setPinPage(window.get(), false); },
         {{first, "12 456"}, {second, "12 456"}}, {first, second}, "setpin.pin_probel",
         {{first, "\b\b\b\b3456"}, {second, "\b\b\b\b3456"}}},
        {"PIN entry, start-up", [&] { return service->pinPageContent(window.get(), PinPageStartup, "x"); },
         {{first, "12 3"}}, {first}, "pinpage.pin_probel", {{first, "\b\b"}}},
        {"PIN entry, change", [&] { return service->pinPageContent(window.get(), PinPageChange, "x"); },
         {{first, "1\b"}}, {first}, "pinpage.pin_exist", {{first, "1"}}},
        {"PIN entry, locked", [&] { return service->pinPageContent(window.get(), PinPageLocked, "x"); },
         {{first, " "}}, {first}, "pinpage.pin_probel", {{first, "\b1"}}},
    };
    for (const char* language : {"en", "ru"}) {
        i18n::SetLanguage(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.page);
            window->SetContent(c.build());
            drain();
            for (const QString& entry : c.shown) {
                expectHidden(entry);  // nothing to complain about before typing
            }
            typeKeys(c.wrong);
            for (const QString& entry : c.shown) {
                expectShown(entry, c.key);
            }
            // Checked only after all entries are fixed: with "123456" in the first and "12345"
            // still in the second, the two would differ.
            typeKeys(c.fix);
            for (const QString& entry : c.shown) {
                expectHidden(entry);
            }
        }
    }
}

// The entry goes away during a lockout; its message must not stay behind.
TEST_F(MessageLineTest, LineGoesAndComesWithItsEntry)
{
    showPinPage(PinPageStartup, "x");
    // A lone space already breaks the PIN entry's rule, so the line is showing before the entry is
    // hidden.
    typeText("pinEntry", " ");
    QLabel* l = line("pinEntry");
    ASSERT_TRUE(l->isVisible());
    entry()->hide();
    // No events are processed in between, so the line has to follow its entry within the hide()
    // call itself.
    EXPECT_FALSE(l->isVisible());
    entry()->show();
    EXPECT_TRUE(l->isVisible());
}

// The empty line keeps its room, and every rule's message takes just that
// room: a message that comes, short or long, does not push the repetition
// entry down.
TEST_F(MessageLineTest, EntriesStayInPlace)
{
    // `key` is the message expected under the first entry. "1" and "2" are too short as well as
    // different, and the mismatch is what gets reported; "12345" twice matches, so its length is.
    struct Case {
        const char* first;
        const char* second;
        std::string_view key;
    };
    const Case cases[] = {
        {"1", "2", "setpin.pin_ivailable"},
        {"12345", "12345", "setpin.set_pin_with_len"},
        {"12 456", "12 456", "setpin.pin_probel"},
    };
    for (const char* language : {"en", "ru"}) {
        i18n::SetLanguage(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + std::string(c.key));
            window->SetContent(service->setPinPage(window.get(), false));
            drain();
            // Taken while both lines are still empty, as the position to keep.
            const QPoint before = find("pinRepeatEntry")->mapTo(window.get(), QPoint(0, 0));
            typeText("pinEntry", c.first);
            typeText("pinRepeatEntry", c.second);
            // Without this check the position test would also pass if no message had come up at
            // all.
            ASSERT_EQ(line("pinEntry")->text(), translated(c.key));
            EXPECT_TRUE(showsWholeText(line("pinEntry")));
            EXPECT_EQ(find("pinRepeatEntry")->mapTo(window.get(), QPoint(0, 0)), before);
        }
    }
}

}  // namespace
}  // namespace app::testing
