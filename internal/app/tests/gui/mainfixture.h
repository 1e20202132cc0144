#pragma once

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QStringList>
#include <memory>
#include <string>

#include "parseurl/otpurl.h"
#include "pinfixture.h"

namespace app::testing {

// The main page with two accounts, unlocked with kPin; data.cfg holds them
// under that PIN, so the lock page opens with it.
class MainPageTest : public PinTest {
protected:
    static constexpr const char* kPin = "482916";

    void SetUp() override
    {
        service->vault().Change([&](store::UserData& data) {
            for (int i = 0; i < 2; ++i) {
                data.AddTicket(sampleTicket(i));
            }
        });
        service->vault().UsePin(kPin);
        ASSERT_TRUE(service->vault().SaveTickets());
        showMainPage();
    }

    void showMainPage()
    {
        service->MainPage(window.get());
        drain();
    }

    bool onMainPage() { return window->Content() && window->Content()->objectName() == "mainPage"; }
    bool onLockPage() { return count("lockedToolbar") == 1 && count("pinPage") == 1; }

    // Opens the settings menu and chooses one of its entries.
    void openMenuEntry(const char* entry)
    {
        click("settingsButton");
        auto* action = find<QAction>(entry);
        ASSERT_NE(action, nullptr);
        action->trigger();
        drain();
    }

    // Picks `text` in a drop-down the way a user does: opens its list,
    // moves to the item and presses Enter.
    void choose(const QString& selector, const QString& text)
    {
        auto* combo = find<QComboBox>(selector);
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << "no option " << text.toStdString();
        combo->showPopup();
        drain();
        QAbstractItemView* list = combo->view();
        list->setCurrentIndex(list->model()->index(index, 0));
        QTest::keyClick(list, Qt::Key_Return);
        drain();
    }

    static QStringList options(QComboBox* combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        return texts;
    }

    // Types the PIN into the lock page and presses OK.
    void unlock(const QString& pin = kPin) { tryPin(pin); }
};

}  // namespace app::testing
