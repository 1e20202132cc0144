#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/core/clock.h"
#include "app/core/service.h"
#include "app/shell/window.h"
#include "tests/support/tempfolder.h"

namespace app::testing {

// A service on a temporary data folder with a manual clock, and a shown
// 320 x 480 window to put pages into. The language is English.
class GuiTest : public ::testing::Test {
public:
    GuiTest();
    ~GuiTest() override;

    // The widget of that object name anywhere in the window, pop-ups
    // included; pages replaced earlier are gone (drain runs first). Fails the
    // test when there is none.
    template <class T = QWidget>
    T* find(const QString& name)
    {
        drain();
        T* widget = window->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << "no widget named " << name.toStdString();
        return widget;
    }
    // How many widgets of that name the window holds.
    int count(const QString& name);

    // Clicks a visible, enabled button, then lets posted events run.
    void click(const QString& name);
    // Clicks at a point of the window the way a user would: the window
    // decides which widget gets the click.
    void clickAt(QPoint point);
    // Types into an entry.
    void type(const QString& name, const QString& text);

    // Runs posted events (GUI-thread calls, deferred deletes).
    static void drain();
    // Drains the event loop until `done` holds, for work on real worker
    // threads (a loopback request); false when it does not come within ten
    // seconds of real time.
    static bool drainUntil(const std::function<bool()>& done);
    // The same until every worker of the service has finished.
    bool workersDone();
    // Moves the manual clock on, then runs what its timers posted.
    void advance(std::chrono::milliseconds by);

    // The data folder, removed after the service has gone.
    testsupport::TempFolder tempDir{"guitest"};
    const std::filesystem::path& dir = tempDir.path();
    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<Service> service;
    std::unique_ptr<Window> window;
};

}  // namespace app::testing
