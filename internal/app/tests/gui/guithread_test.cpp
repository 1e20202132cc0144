/*
 * Checks that RunOnGui queues a call for the GUI thread instead of running it in place, whether a
 * worker or the GUI thread asks, and that a call bound to a context object dies with it.
 */
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <thread>

#include "app/shell/guithread.h"
#include "guitest.h"

namespace app::testing {
namespace {

TEST(GuiThreadTest, WorkerChangesALabelOnTheGuiThread)
{
    QLabel label("before");
    QPointer<QLabel> target(&label);
    std::atomic<bool> ranOnGuiThread{false};
    std::jthread worker([target, &ranOnGuiThread] {
        RunOnGui([target, &ranOnGuiThread] {
            ranOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            if (target) {
                target->setText("after");
            }
        });
    });
    // The worker ends before events are processed, so the posted call has to outlive the thread
    // that made it.
    worker.join();
    // The call waits in the event queue: polled, bounded, no sleep.
    EXPECT_TRUE(QTest::qWaitFor([&] { return label.text() == "after"; }, 5000));
    EXPECT_TRUE(ranOnGuiThread);
}

TEST(GuiThreadTest, NeverRunsAtOnceAndIsDroppedWithItsContext)
{
    QLabel label("before");
    RunOnGui(&label, [&label] { label.setText("after"); });
    EXPECT_EQ(label.text(), "before") << "posted, not run in place";
    GuiTest::drain();
    EXPECT_EQ(label.text(), "after");

    bool ran = false;
    auto* doomed = new QObject;
    RunOnGui(doomed, [&ran] { ran = true; });
    // The context goes before the drain, while its call is still queued.
    delete doomed;
    GuiTest::drain();
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace app::testing
