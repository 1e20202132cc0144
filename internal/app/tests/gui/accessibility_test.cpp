// Walks every page built so far in both languages and checks that each
// control a user can reach has a name for screen readers, and that every
// name and tooltip is a text of the translation table in the page's
// language: an English name in the Russian interface is a fault.

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <stop_token>
#include <vector>

#include "app/shell/generalDialog.h"
#include "app/shell/popup.h"
#include "app/shell/widgets.h"
#include "i18n/i18n.h"
#include "i18n/translations.h"
#include "pinfixture.h"
#include "tests/support/languageguard.h"

namespace app::testing {
namespace {

using namespace std::chrono_literals;

// A control as a screen reader meets it.
struct Control {
    QString id;  // object name, or the class for an unnamed one
    QString name;
    QString toolTip;
};

bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

// Qt's own parts (a toolbar's overflow arrow, a text view's scroll bars)
// carry names starting with "qt_" on them or on a parent. A scroll area's
// viewport is one too, but what it holds (the account cards) is ours.
bool insideQtPart(const QObject* o)
{
    for (; o; o = o->parent()) {
        const QString name = o->objectName();
        if (name.startsWith("qt_") && name != "qt_scrollarea_viewport") {
            return true;
        }
    }
    return false;
}

QString idOf(const QObject* o)
{
    // An entry's icon buttons are named after their actions.
    if (auto* button = qobject_cast<const QToolButton*>(o); button && button->defaultAction()) {
        o = button->defaultAction();
    }
    return o->objectName().isEmpty() ? QString(o->metaObject()->className()) : o->objectName();
}

// The visible controls of the window, and the actions of its toolbars and
// menus (a menu counts while it exists: it is opened to be walked).
std::vector<Control> controlsOf(QWidget* window)
{
    std::vector<Control> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!isControl(w) || !w->isVisibleTo(window) || insideQtPart(w)) {
            continue;
        }
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        found.push_back({idOf(w), accessible ? accessible->text(QAccessible::Name) : QString(), w->toolTip()});
    }
    auto addActions = [&](QWidget* holder) {
        for (QAction* a : holder->actions()) {
            if (a->isSeparator() || qobject_cast<QWidgetAction*>(a)) {
                continue;  // a separator, or a label or spacer put in a toolbar
            }
            found.push_back({idOf(a), a->text(), a->toolTip()});
        }
    };
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        if (bar->isVisibleTo(window)) {
            addActions(bar);
        }
    }
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        addActions(menu);
    }
    return found;
}

// The table's texts in `language`, headings without their markers.
std::set<QString> tableTexts(const std::string& language)
{
    std::set<QString> texts;
    for (const auto& [key, text] : i18n::translations().at(language)) {
        QString t = QString::fromStdString(text);
        for (const char* marker : {"### ", "## ", "# "}) {
            if (t.startsWith(marker)) {
                t.remove(0, static_cast<int>(std::strlen(marker)));
                break;
            }
        }
        texts.insert(t);
    }
    return texts;
}

// One step of the walk: how to build a page, and what it must hold.
struct Page {
    const char* page;
    std::function<void()> build;
    std::vector<QString> expected;  // controls the walk must meet
};

class AccessibilityTest : public PinTest {
protected:
    const QString first = "pinEntry";

    // Puts the fixture's English back after a test that switches language.
    testsupport::ScopedLanguage languageGuard;

    void show(QWidget* page)
    {
        window->SetContent(page);
        drain();
    }
    void wrongPins(int n)
    {
        for (int i = 0; i < n; ++i) {
            tryPin("000000");
        }
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            advance(1s);
        }
    }
    // Closes every pop-up and menu that a step left open.
    void closeOverlays()
    {
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            menu->deleteLater();
        }
        // PopUp has no meta-object of its own, so findChildren<PopUp*> would
        // return every widget.
        for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (dynamic_cast<PopUp*>(w)) {
                w->deleteLater();
            }
        }
        drain();
    }

    // Builds `page` from an empty store and a clean wrong-PIN count.
    void build(const Page& page)
    {
        service->vault().Counter = 0;
        service->vault().Change([&](store::UserData& data) {
            data.Tickets.clear();
        });
        page.build();
        drain();
    }

    // Every page and pop-up built so far; `stored` is a data.cfg of two
    // accounts under the PIN "135790".
    std::vector<Page> pages(const std::string& stored)
    {
        return {
            {"start page", [&] { service->MainPage(window.get()); }, {"settingsButton", "startAdd"}},
            {"settings menu",
             [&] {
                 service->MainPage(window.get());
                 click("settingsButton");
             },
             {"menuChangePin"}},
            {"main page with accounts",
             [&] {
                 ASSERT_TRUE(service->vault().OpenTickets("135790", stored));
                 service->MainPage(window.get());
             },
             {"settingsButton", "addButton", "copyButton", "deleteButton"}},
            {"add pop-up", [&] { service->openUrlPopUp(window.get()); }, {"urlEntry", "urlAdd", "urlCancel"}},
            {"activation progress", [&] { service->activationPopUp(window.get(), std::stop_source{}); },
             {"activationCancel"}},
            {"duplicate question",
             [&] {
                 auto ticket = std::make_shared<parseurl::OtpURL>();
                 ticket->Issuer = "Org";
                 ticket->Account = "bob";
                 service->overWrtDbtTokenPopUp(0, ticket, window.get(), std::make_shared<OneSlot<AddOutcome>>());
             },
             {"overwriteButton", "duplicateButton"}},
            {"lock period page", [&] { show(service->selectionPINcodePeriodPage()); }, {"periodSelect"}},
            {"language page", [&] { show(service->selectionLanguagePage(window.get())); },
             {"languageSelect", "languageSave"}},
            {"set PIN, first use",
             [&] {
                 show(service->setPinPage(window.get(), false));
                 typeText(first, "12345");
                 typeText("pinRepeatEntry", "1");
             },
             {first, "pinRepeatEntry", "reveal", "validation", "setPinOk"}},
            {"set PIN, change",
             [&] {
                 show(vbox({service->goBackToolBar(i18n::T("pinpage.change_pin"), [] {}, window.get()),
                            service->setPinPage(window.get(), true)}));
             },
             {"backButton", first, "pinRepeatEntry", "setPinOk"}},
            {"PIN entry, start-up",
             [&] {
                 showPinPage(PinPageStartup, stored);
                 typeText(first, " ");
             },
             {first, "reveal", "validation", "pinOk"}},
            {"PIN entry, change", [&] { showPinPage(PinPageChange, stored); }, {"backButton", first, "pinOk"}},
            {"PIN entry, locked", [&] { showPinPage(PinPageLocked, stored); }, {first, "pinOk"}},
            {"wrong-PIN pop-up",
             [&] {
                 showPinPage(PinPageStartup, stored);
                 wrongPins(1);
             },
             {"pinPopUpOk"}},
            {"lockout",
             [&] {
                 service->vault().Counter = 0;
                 showPinPage(PinPageLocked, stored);
                 wrongPins(3);
             },
             {}},
            {"last warning",
             [&] {
                 service->vault().Counter = 8;
                 showPinPage(PinPageStartup, stored);
                 wrongPins(1);
                 ticks(31);
             },
             {"pinWarningOk"}},
            {"wipe page",
             [&] {
                 // The wipe removes the device key; the pages of the next
                 // language still open `stored` with it.
                 const auto kept = dataHome.root() / "device.key.kept";
                 std::filesystem::copy_file(dataHome.keyFile(), kept,
                                            std::filesystem::copy_options::overwrite_existing);
                 show(service->tenFalsePinPadding(window.get()));
                 std::filesystem::rename(kept, dataHome.keyFile());
             },
             {"wipeNewApp"}},
            {"error page",
             [&] {
                 service->errorPage(false, i18n::T("pinpage.wrong_reading"), Error::New("C:\\data.cfg"), {},
                                    window.get());
                 click("copyButton");
             },
             {"backButton", "copyButton", "errorText"}},
            {"alert page", [&] { show(service->alertPage()); }, {"alertClose"}},
            {"custom dialog",
             [&] {
                 service->simpleErrorDialog(i18n::T("getotp.padding_error"), i18n::T("getotp.wrong_format"), {},
                                            window.get());
             },
             {"dialogDismiss"}},
            {"confirm dialog",
             [&] {
                 ShowConfirmDialog(translated("listotp.delete_token"), translated("listotp.yes"),
                                   translated("listotp.no"), new QLabel, {}, window.get());
             },
             {"confirmDismiss", "confirmConfirm"}},
            {"login-request window",
             [&] {
                 auto ticket = sampleTicket(0);
                 ticket->AT = {"http://127.0.0.1:9", "key", "mobileauth", "uid-1"};
                 service->vault().Change([&](store::UserData& data) {
                     data.AddTicket(ticket);
                 });
                 const nlohmann::json request = {
                     {"tokenUID", "uid-1"}, {"sessionID", "s"}, {"metadata", "Login"}, {"time", 1700000000}};
                 service->pushAuthPopUp(service->checkPushtokenUID("http://127.0.0.1:9", "uid-1"),
                                        "http://127.0.0.1:9", request, window.get())
                     ->Show();
                 advance(1s);  // its buttons come alive a second after it appears
             },
             {"authConfirm", "authDecline"}},
        };
    }
};

TEST_F(AccessibilityTest, EveryControlIsNamedInTheInterfaceLanguage)
{
    const std::string stored = storedText("135790", 2);
    writeDataFile(stored);


    for (const char* language : {"en", "ru"}) {
        i18n::SetLanguage(language);
        const std::set<QString> texts = tableTexts(language);
        for (const auto& page : pages(stored)) {
            SCOPED_TRACE(std::string(language) + ": " + page.page);
            build(page);
            const std::vector<Control> controls = controlsOf(window.get());
            std::set<QString> ids;
            for (const Control& c : controls) {
                ids.insert(c.id);
                const std::string id = c.id.toStdString();
                EXPECT_FALSE(c.name.trimmed().isEmpty()) << id << " has no name";
                EXPECT_TRUE(texts.contains(c.name.trimmed()))
                    << id << " is named \"" << c.name.toStdString() << "\", not a text of the table";
                if (!c.toolTip.isEmpty()) {
                    EXPECT_TRUE(texts.contains(c.toolTip))
                        << id << " has the tooltip \"" << c.toolTip.toStdString() << "\"";
                }
            }
            for (const QString& id : page.expected) {
                EXPECT_TRUE(ids.contains(id)) << "the walk did not meet " << id.toStdString();
            }
            closeOverlays();
        }
    }
}

// Every node of the window's accessibility tree that a user can reach with
// the keyboard, as a screen reader walks it.
void focusableNodes(QAccessibleInterface* node, std::vector<QAccessibleInterface*>& out, int depth = 0)
{
    if (node == nullptr || depth > 64 || node->state().invisible) {
        return;
    }
    if (node->state().focusable && node->object() && !insideQtPart(node->object())) {
        out.push_back(node);
    }
    for (int i = 0; i < node->childCount(); ++i) {
        focusableNodes(node->child(i), out, depth + 1);
    }
}

// All texts of a subtree of the accessibility tree (names and values).
void textsOf(QAccessibleInterface* node, QStringList& out, int depth = 0)
{
    if (node == nullptr || depth > 64 || node->state().invisible) {
        return;
    }
    for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Value, QAccessible::Description}) {
        if (const QString text = node->text(kind); !text.isEmpty()) {
            out.append(text);
        }
    }
    for (int i = 0; i < node->childCount(); ++i) {
        textsOf(node->child(i), out, depth + 1);
    }
}

// The part of the window the keyboard may move in: the open pop-up, which
// keeps the focus like a dialog does, else the whole window.
QWidget* focusScope(QWidget* window)
{
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (dynamic_cast<PopUp*>(w) && w->isVisible()) {
            return w;
        }
    }
    return window;
}

// The controls inside `scope` that Tab should reach.
std::set<QWidget*> tabStops(QWidget* scope)
{
    std::set<QWidget*> stops;
    for (QWidget* w : scope->findChildren<QWidget*>()) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !insideQtPart(w) &&
            w->window() == scope->window()) {
            stops.insert(w);
        }
    }
    return stops;
}

TEST_F(AccessibilityTest, ScreenReaderTreeNamesEveryFocusableNode)
{
    const std::string stored = storedText("135790", 2);
    writeDataFile(stored);
    for (const char* language : {"en", "ru"}) {
        i18n::SetLanguage(language);
        for (const auto& page : pages(stored)) {
            SCOPED_TRACE(std::string(language) + ": " + page.page);
            build(page);
            std::vector<QAccessibleInterface*> nodes;
            focusableNodes(QAccessible::queryAccessibleInterface(window.get()), nodes);
            for (QAccessibleInterface* node : nodes) {
                EXPECT_FALSE(node->text(QAccessible::Name).trimmed().isEmpty())
                    << idOf(node->object()).toStdString() << " (role " << node->role() << ") has no name";
            }
            closeOverlays();
        }
    }
}

// Tab and Shift+Tab each reach every control of the page (or of its open
// pop-up) and come back round: no control out of reach, none that keeps the
// focus to itself.
TEST_F(AccessibilityTest, TabReachesEveryControlAndComesBackRound)
{
    const std::string stored = storedText("135790", 2);
    writeDataFile(stored);
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    for (const auto& page : pages(stored)) {
        SCOPED_TRACE(page.page);
        build(page);
        const QList<QMenu*> menus = window->findChildren<QMenu*>();
        if (std::any_of(menus.begin(), menus.end(), [](QMenu* m) { return m->isVisible(); })) {
            closeOverlays();  // an open menu is walked with the arrow keys, not Tab
            continue;
        }
        // A notice without controls (the copied notice) holds the keyboard
        // only until it hides itself.
        if (QWidget* notice = focusScope(window.get()); notice != window.get() && tabStops(notice).empty()) {
            advance(1s);
        }
        QWidget* scope = focusScope(window.get());
        const std::set<QWidget*> stops = tabStops(scope);
        if (stops.empty()) {
            closeOverlays();
            continue;
        }
        if (!scope->isAncestorOf(QApplication::focusWidget())) {
            (*stops.begin())->setFocus(Qt::TabFocusReason);
        }
        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            // A page that holds the focus itself (so that no entry shows a
            // caret at first) hands it to its first control on Tab.
            if (!stops.contains(QApplication::focusWidget())) {
                QTest::keyClick(QApplication::focusWidget(), key);
                drain();
            }
            QWidget* start = QApplication::focusWidget();
            ASSERT_NE(start, nullptr);
            std::set<QWidget*> met;
            bool back = false;
            for (std::size_t i = 0; i < 2 * stops.size() + 2 && !back; ++i) {
                QTest::keyClick(QApplication::focusWidget(), key);
                drain();
                QWidget* now = QApplication::focusWidget();
                ASSERT_NE(now, nullptr);
                EXPECT_TRUE(scope == now || scope->isAncestorOf(now))
                    << idOf(now).toStdString() << " took the focus out of the pop-up";
                met.insert(now);
                back = now == start;
            }
            EXPECT_TRUE(back) << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab") << " never came back to "
                              << idOf(start).toStdString();
            for (QWidget* stop : stops) {
                EXPECT_TRUE(met.contains(stop)) << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab") << " never reached "
                                                << idOf(stop).toStdString();
            }
        }
        closeOverlays();
    }
}

// A screen reader on the account list reads each card's issuer, account and
// current code, in both languages.
TEST_F(AccessibilityTest, AccountCardsReadTheirIssuerAccountAndCode)
{
    const std::string stored = storedText("135790", 2);
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        i18n::SetLanguage(language);
        ASSERT_TRUE(service->vault().OpenTickets("135790", stored));
        service->MainPage(window.get());
        drain();
        const QList<QWidget*> cards = window->findChildren<QWidget*>("accountCard");
        ASSERT_EQ(cards.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QWidget* card = nullptr;
            for (QWidget* c : cards) {
                if (c->accessibleName().contains(QString("Issuer %1").arg(i))) {
                    card = c;
                }
            }
            ASSERT_NE(card, nullptr) << "no card is named after Issuer " << i;
            QStringList texts;
            textsOf(QAccessible::queryAccessibleInterface(card), texts);
            const QString all = texts.join('\n');
            const QString code = QString::fromStdString(service->updateOtpCode(i));
            for (const QString& part : {QString("Issuer %1").arg(i), QString("user%1").arg(i), code}) {
                EXPECT_TRUE(all.contains(part)) << "card " << i << " does not read \"" << part.toStdString()
                                                << "\"; it reads:\n" << all.toStdString();
            }
        }
        closeOverlays();
    }
}

}  // namespace
}  // namespace app::testing
