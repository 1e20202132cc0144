// Walks every page built so far in both languages and checks that each
// control a user can reach has a name for screen readers, and that every
// name and tooltip is a text of the translation table in the page's
// language: an English name in the Russian interface is a fault.

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <stop_token>
#include <vector>

#include "app/shell/popup.h"
#include "app/shell/widgets.h"
#include "i18n/i18n.h"
#include "i18n/translations.h"
#include "pinfixture.h"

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

class AccessibilityTest : public PinTest {
protected:
    void TearDown() override { i18n::SetLanguage("en"); }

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
};

TEST_F(AccessibilityTest, EveryControlIsNamedInTheInterfaceLanguage)
{
    const std::string stored = storedText("135790", 2);
    writeDataFile(stored);
    const QString first = "pinEntry";

    const struct {
        const char* page;
        std::function<void()> build;
        std::vector<QString> expected;  // controls the walk must meet
    } pages[] = {
        {"start page", [&] { service->MainPage(window.get()); }, {"settingsButton", "startAdd"}},
        {"settings menu",
         [&] {
             service->MainPage(window.get());
             click("settingsButton");
         },
         {"menuChangePin"}},
        {"main page with accounts",
         [&] {
             ASSERT_TRUE(service->DecryptData("135790", salt, stored));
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
             service->Counter = 0;
             showPinPage(PinPageLocked, stored);
             wrongPins(3);
         },
         {}},
        {"last warning",
         [&] {
             service->Counter = 8;
             showPinPage(PinPageStartup, stored);
             wrongPins(1);
             ticks(31);
         },
         {"pinWarningOk"}},
        {"wipe page", [&] { show(service->tenFalsePinPadding(window.get())); }, {"wipeNewApp"}},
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
             service->Lock();
             service->Data.AddTicket(ticket);
             service->Unlock();
             const nlohmann::json request = {
                 {"tokenUID", "uid-1"}, {"sessionID", "s"}, {"metadata", "Login"}, {"time", 1700000000}};
             service->pushAuthPopUp(service->checkPushtokenUID("uid-1"), "http://127.0.0.1:9", request,
                                    window.get())
                 ->Show();
         },
         {"authConfirm", "authDecline"}},
    };

    for (const char* language : {"en", "ru"}) {
        i18n::SetLanguage(language);
        const std::set<QString> texts = tableTexts(language);
        for (const auto& page : pages) {
            SCOPED_TRACE(std::string(language) + ": " + page.page);
            service->Counter = 0;
            service->Lock();
            service->Data.Tickets.clear();
            service->Unlock();
            page.build();
            drain();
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

}  // namespace
}  // namespace app::testing
