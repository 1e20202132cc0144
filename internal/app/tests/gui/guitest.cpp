/*
 * Sets up a service and a shown window for each GUI test and drives them with simulated mouse and
 * key input. The input helpers end in a drain, so queued calls and deferred deletes have taken
 * effect before the test looks at the result. Time moves in two ways: advance steps the manual
 * clock, while drainUntil polls in real time for worker threads.
 */
#include "guitest.h"

#include <QAbstractButton>
#include <QEvent>
#include <cstdlib>
#include <string>
#include <thread>

#include "i18n/i18n.h"

namespace app::testing {

GuiTest::GuiTest()
{
    clock = std::make_shared<ManualClock>();
    service = std::make_unique<Service>(dir);
    service->SetClock(clock);
    i18n::SetLanguage("en");
    window = std::make_unique<Window>("test window");
    window->SetFixedSize(QSize(320, 480));
    window->show();
}

GuiTest::~GuiTest()
{
    // The window goes first, and what its teardown posted runs while the service still exists;
    // calls run later could reach a destroyed service.
    window.reset();
    drain();
    service.reset();
}

int GuiTest::count(const QString& name)
{
    drain();
    return static_cast<int>(window->findChildren<QWidget*>(name).size());
}

void GuiTest::click(const QString& name)
{
    auto* button = find<QAbstractButton>(name);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << name.toStdString() << " is hidden";
    ASSERT_TRUE(button->isEnabled()) << name.toStdString() << " is disabled";
    QTest::mouseClick(button, Qt::LeftButton);
    drain();
}

void GuiTest::clickAt(QPoint point)
{
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
    drain();
}

void GuiTest::type(const QString& name, const QString& text)
{
    auto* entry = find<QLineEdit>(name);
    ASSERT_NE(entry, nullptr);
    QTest::keyClicks(entry, text);
    drain();
}

void GuiTest::drain()
{
    QCoreApplication::sendPostedEvents();
    // Deferred deletes are asked for by type because processEvents alone can leave them queued
    // outside a running event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool GuiTest::drainUntil(const std::function<bool()>& done)
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > bound) {
            return false;
        }
        drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    drain();
    return true;
}

bool GuiTest::workersDone()
{
    return drainUntil([this] { return service->workers().Running() == 0; });
}

void GuiTest::advance(std::chrono::milliseconds by)
{
    clock->Advance(by);
    drain();
}

}  // namespace app::testing
