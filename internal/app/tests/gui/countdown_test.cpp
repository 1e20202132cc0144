#include <QThread>
#include <QPointer>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app/core/clock.h"
#include "app/shell/countdown.h"
#include "guitest.h"

namespace app::testing {
namespace {

using namespace std::chrono_literals;

// What a countdown told, and on which thread.
struct Heard {
    std::vector<int> ticks;
    int finished = 0;
    bool offGuiThread = false;

    void listen(Countdown* countdown)
    {
        QObject::connect(countdown, &Countdown::ticked, [this](int left) {
            ticks.push_back(left);
            offGuiThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
        });
        QObject::connect(countdown, &Countdown::finished, [this] { ++finished; });
    }
};

// The clock moves on another thread, as the real clock's ticks come: the
// count and the signals still happen on the GUI thread, in order, and the
// end stops the timer and deletes the countdown.
TEST(CountdownTest, CountsOnTheGuiThreadAndEndsOnce)
{
    ManualClock clock;
    QObject owner;
    QPointer<Countdown> countdown = new Countdown(clock, 4, &owner);
    Heard heard;
    heard.listen(countdown);

    std::jthread([&clock] { clock.Advance(2s); }).join();
    EXPECT_TRUE(heard.ticks.empty()) << "delivered before the event loop ran";
    GuiTest::drain();
    EXPECT_EQ(heard.ticks, (std::vector<int>{3, 2}));
    EXPECT_EQ(heard.finished, 0);

    // More time than is left: the ticks after the end come to nothing.
    std::jthread([&clock] { clock.Advance(5s); }).join();
    GuiTest::drain();
    EXPECT_EQ(heard.ticks, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(heard.finished, 1);
    EXPECT_FALSE(heard.offGuiThread);
    EXPECT_EQ(clock.Pending(), 0u);
    EXPECT_TRUE(countdown.isNull()) << "a finished countdown stays around";
}

// Neither the owner's end nor a stop lets a tick through, not even one the
// clock had already posted, and both end the timer.
TEST(CountdownTest, OwnersEndAndStopSilenceIt)
{
    for (const bool byOwner : {true, false}) {
        SCOPED_TRACE(byOwner ? "owner destroyed" : "stopped");
        ManualClock clock;
        auto owner = std::make_unique<QObject>();
        auto* countdown = new Countdown(clock, 3, owner.get());
        Heard heard;
        heard.listen(countdown);
        clock.Advance(1s);  // posted, not yet delivered
        if (byOwner) {
            owner.reset();
        } else {
            countdown->stop();
        }
        EXPECT_EQ(clock.Pending(), 0u);
        clock.Advance(5s);
        GuiTest::drain();
        EXPECT_TRUE(heard.ticks.empty());
        EXPECT_EQ(heard.finished, 0);
    }
}

}  // namespace
}  // namespace app::testing
