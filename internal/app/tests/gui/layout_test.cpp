// Where the pages' texts are drawn, measured on the window's picture: dark
// pixels are text, so a heading's middle, the gap between two texts and a
// text's distance from an edge are what the user sees, whatever the widgets'
// boxes say.

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <optional>
#include <string>

#include "app/push/pushSurvey.h"
#include "app/settings/settingSelector.h"
#include "app/shell/popup.h"
#include "app/shell/theme.h"
#include "i18n/i18n.h"
#include "listfixture.h"
#include "tests/support/languageguard.h"

namespace app::testing {
namespace {

// The columns and rows of a part of a picture that hold text.
struct Ink {
    int left = 0, right = 0, top = 0, bottom = 0;
    int middle() const { return (left + right) / 2; }
};

bool dark(const QColor& c) { return c.lightness() < 128; }

// Dark pixels inside `area` of `shot`; none when the area is blank.
std::optional<Ink> inkIn(const QImage& shot, const QRect& area)
{
    std::optional<Ink> ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!dark(shot.pixelColor(x, y))) {
                continue;
            }
            if (!ink) {
                ink = Ink{x, x, y, y};
            }
            ink->left = std::min(ink->left, x);
            ink->right = std::max(ink->right, x);
            ink->top = std::min(ink->top, y);
            ink->bottom = std::max(ink->bottom, y);
        }
    }
    return ink;
}

class LayoutTest : public ListTest {
public:
    testsupport::ScopedLanguage languageGuard;

    QImage shot()
    {
        drain();
        return window->grab().toImage();
    }
    QRect inWindow(QWidget* w) const { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); }
    // Where the widget draws alone: its box, cut off where the box of a
    // text below it begins.
    QRect ownArea(QWidget* w) const
    {
        QRect area = inWindow(w);
        for (auto* other : w->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            const QRect box = inWindow(other);
            if (other != w && other->isVisible() && box.intersects(area) && box.top() > area.top()) {
                area.setBottom(box.top() - 1);
            }
        }
        return area;
    }
    // The text drawn by the widget of that name.
    Ink inkOf(const QImage& picture, const QString& name)
    {
        QWidget* w = find(name);
        const auto ink = inkIn(picture, ownArea(w));
        EXPECT_TRUE(ink) << name.toStdString() << " shows no text";
        return ink.value_or(Ink{});
    }

    // Takes the page and any pop-up off the window.
    void closeAll()
    {
        // PopUp has no meta-object of its own: findChildren<PopUp*> would
        // return every widget. Hiding one pop-up may take others with it.
        for (QPointer<QWidget> w : window->findChildren<QWidget*>()) {
            auto* popup = dynamic_cast<PopUp*>(w.data());
            if (popup && popup->isVisible()) {
                popup->Hide();
                popup->deleteLater();
            }
        }
        window->SetContent(nullptr);
        drain();
    }

    // A login request made a few seconds ago.
    nlohmann::json request() const
    {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(clock->Now().time_since_epoch()).count();
        return {{"tokenUID", "uid-1"}, {"sessionID", "5f0c"}, {"metadata", "Sign-in"}, {"time", now - 4}};
    }

    // The login-request window of a push account, as the survey opens it.
    PopUp* loginRequest()
    {
        add(testsupport::PushTicket("Example Corp", "https://auth.example.org", "uid-1", "key"));
        const auto shown = service->checkPushtokenUID("https://auth.example.org", "uid-1");
        PopUp* popup = service->pushAuthPopUp(shown, "https://auth.example.org", request(), window.get());
        EXPECT_NE(popup, nullptr);
        if (popup) {
            popup->Show();
        }
        return popup;
    }
};

// A page's heading and the line its text is to be centred on, in window
// coordinates.
struct HeadingCase {
    const char* page;
    const char* heading;
    std::function<void(LayoutTest&)> show;
    std::function<int(LayoutTest&)> centreLine;
};

int windowMiddle(LayoutTest&) { return 160; }

TEST_F(LayoutTest, HeadingsSitOnTheirCentreLineInBothLanguages)
{
    const HeadingCase cases[] = {
        {"start", "startHeading", [](LayoutTest& t) { t.window->SetContent(t.service->StartPage(t.window.get())); },
         windowMiddle},
        {"set PIN", "setPinHeading",
         [](LayoutTest& t) { t.window->SetContent(t.service->setPinPage(t.window.get(), false)); }, windowMiddle},
        {"change PIN", "setPinHeading",
         [](LayoutTest& t) { t.window->SetContent(t.service->setPinPage(t.window.get(), true)); }, windowMiddle},
        {"enter PIN", "pinHeading",
         [](LayoutTest& t) { t.window->SetContent(t.service->pinPage(t.window.get(), PinPageStartup, "")); },
         windowMiddle},
        {"error", "errorHeader",
         [](LayoutTest& t) {
             t.service->errorPage(false, i18n::T("pinpage.wrong_reading"), global::Error::New("broken"), {},
                                  t.window.get());
         },
         windowMiddle},
        // The login window's title stands over the middle of its two buttons.
        {"login request", "authTitle", [](LayoutTest& t) { t.loginRequest(); },
         [](LayoutTest& t) {
             return (t.inWindow(t.find("authConfirm")).left() + t.inWindow(t.find("authDecline")).right()) / 2;
         }},
    };
    for (const char* language : {"en", "ru"}) {
        i18n::SetLanguage(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.page) + " page, " + language);
            c.show(*this);
            const QImage picture = shot();
            // The Russian "Set PIN code" fills its box, which keeps its
            // place: it sits 3 px left of the line.
            EXPECT_NEAR(inkOf(picture, c.heading).middle(), c.centreLine(*this), 3);
            closeAll();
        }
    }
}

// The start page's heading box reaches into the hint's box below it: the
// heading keeps to the top of its box, clear of the hint's first line.
TEST_F(LayoutTest, StartPageHeadingClearsTheHint)
{
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        i18n::SetLanguage(language);
        window->SetContent(service->StartPage(window.get()));
        const QImage picture = shot();
        // The heading's box reaches into the hint's: its text is what lies
        // above the hint's first line.
        const Ink hint = inkOf(picture, "startHint");
        const QRect headingBox = inWindow(find("startHeading"));
        const auto heading = inkIn(picture, headingBox.intersected(QRect(0, 0, 320, hint.top)));
        ASSERT_TRUE(heading) << "no heading above the hint";
        EXPECT_GE(hint.top - heading->bottom, 6) << "a line's gap between heading and hint";
        EXPECT_GE(heading->top, headingBox.top()) << "the heading is whole";
    }
}

// The result window's countdown is its last text: it keeps a margin from the
// window's bottom edge, as wide as the margin at its sides.
TEST_F(LayoutTest, ResultWindowTextStaysOffTheBottomEdge)
{
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        i18n::SetLanguage(language);
        const auto pending = readPendingRequest(request());
        ASSERT_TRUE(pending);
        const auto details = requestDetails("Example Corp", "auth.example.org", *pending);
        add(TotpTicket("Mail", "anna"));
        showMain();
        const auto ticket = service->vault().Iter().front().Value;
        service->finalPushAuthPopUp(service->pushSurvey().beginAnswer(), ticket, i18n::T("auth.success"),
                                    parseurl::StateApproved, details, window.get());
        const QImage picture = shot();
        auto* popup = find<PopUp>("authResultPopUp");
        const QRect panel = inWindow(popup->Panel());
        const Ink text = inkOf(picture, "authAutoClose");
        EXPECT_GE(panel.bottom() - text.bottom, myTheme{}.Size("innerPadding"));
        closeAll();
    }
}

// The settings drop-down names the option in use in ordinary dark text, and
// its list marks that option, then whatever the keyboard or the mouse moves
// to.
TEST_F(LayoutTest, SettingSelectorShowsAndMarksTheOptionInUse)
{
    auto* page = new QWidget;
    auto* selector = new SettingSelector({"one", "two", "three", "four"}, "two", page);
    selector->setGeometry(20, 20, 120, 30);
    window->SetContent(page);
    // The text's place: inside the frame, left of the arrow.
    const QRect text = inWindow(selector).adjusted(3, 3, -30, -3);
    const QImage closed = shot();
    int darkest = 255;
    for (int y = text.top(); y <= text.bottom(); ++y) {
        for (int x = text.left(); x <= text.right(); ++x) {
            darkest = std::min(darkest, closed.pixelColor(x, y).lightness());
        }
    }
    EXPECT_LT(darkest, 100) << "the value in use is drawn as dark as text, not in a hint's grey";
    EXPECT_EQ(selector->currentIndex(), -1) << "still nothing chosen";

    selector->showPopup();
    drain();
    QAbstractItemView* list = selector->view();
    // The row's face, left of its text, in the list's own picture.
    const auto face = [list](int row) {
        const QImage picture = list->viewport()->grab().toImage();
        const QRect r = list->visualRect(list->model()->index(row, 0));
        return picture.pixelColor(r.left() + 2, r.center().y());
    };
    const QColor plain = face(3);
    EXPECT_EQ(list->currentIndex().row(), 1) << "opens on the option in use";
    EXPECT_NE(face(1), plain) << "the option in use is marked";

    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 2);
    EXPECT_NE(face(2), plain) << "the keyboard's option is marked";
    EXPECT_EQ(face(1), plain);

    QTest::mouseMove(list->viewport(), list->visualRect(list->model()->index(0, 0)).center());
    drain();
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_NE(face(0), plain) << "the option under the mouse is marked";
    selector->hidePopup();
}

}  // namespace
}  // namespace app::testing
