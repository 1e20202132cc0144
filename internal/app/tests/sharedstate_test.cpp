// The maps that the GUI thread and the workers share, used from several
// threads at once. Built with ThreadSanitizer (scripts/test --tsan) a lock
// left out of any of them is reported as a data race; in an ordinary build
// the totals at the end still show an update that got lost.

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/core/hotpmap.h"
#include "app/core/statusmap.h"
#include "app/core/workFlags.h"
#include "parseurl/otpurl.h"

namespace app {
namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 2000;

// Runs `body(thread)` on kThreads threads that all start at the same moment,
// and returns once every one has finished.
template <class Body>
void together(Body body)
{
    std::latch start(kThreads);
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            body(t);
        });
    }
}

std::string address(int n) { return "https://push" + std::to_string(n) + ".example"; }

// The GUI thread claims and stops while every worker checks, ends and is
// claimed again, on one shared server and on servers of their own.
TEST(SharedState, WorkFlagsFromSeveralThreads)
{
    WorkFlags flags;
    together([&](int t) {
        for (int i = 0; i < kRounds; ++i) {
            flags.Claim(address(0));
            const auto seen = flags.Claims(address(t + 1));
            flags.Claim(address(t + 1));
            if (!flags.KeepGoing(address(t + 1))) {
                flags.Ended(address(t + 1));
            }
            flags.EndUnlessClaimed(address(t + 1), seen);
            if (i % 50 == 0) {
                flags.StopAll();
            }
            flags.Set(address(0), i % 2 == 0);
            (void)flags.Get(address(0));
            (void)flags.Alive(address(0));
            (void)flags.Snapshot();
        }
    });
    // Every claim is counted: none was lost to another thread's.
    EXPECT_EQ(flags.Claims(address(0)), static_cast<std::uint64_t>(kThreads) * kRounds);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(flags.Claims(address(t + 1)), static_cast<std::uint64_t>(kRounds)) << address(t + 1);
    }
    EXPECT_EQ(flags.Snapshot().size(), static_cast<std::size_t>(kThreads) + 1);
}

// Survey workers store their servers' states while the cards read them.
TEST(SharedState, StatusMapFromSeveralThreads)
{
    StatusMap map;
    together([&](int t) {
        for (int i = 0; i < kRounds; ++i) {
            const bool failed = i % 3 == 0;
            map.Store(address(t), failed ? StateColor{red, global::Error::New("refused " + std::to_string(i))}
                                         : StateColor{blue, std::nullopt});
            // Servers no thread has written yet as well as the others'.
            (void)map.Load(address((t + 1) % kThreads));
            (void)map.Load(address(kThreads + i % 7));
            map.Store(address(kThreads + t * kRounds + i), StateColor{gray, std::nullopt});
        }
    });
    // Each thread's last state is the one kept.
    for (int t = 0; t < kThreads; ++t) {
        const auto state = map.Load(address(t));
        ASSERT_TRUE(state) << address(t);
        const bool lastFailed = (kRounds - 1) % 3 == 0;
        EXPECT_EQ(state->color, lastFailed ? red : blue);
        EXPECT_EQ(state->err.has_value(), lastFailed);
        for (int i = 0; i < kRounds; i += 97) {
            EXPECT_TRUE(map.Load(address(kThreads + t * kRounds + i))) << "lost entry " << t << "/" << i;
        }
    }
}

// The GUI thread, the rest timers and the list refresh store and load the
// cards' states while tickets are deleted (whose entries Store then drops).
TEST(SharedState, HotpMapFromSeveralThreads)
{
    HotpMap map;
    std::vector<std::shared_ptr<parseurl::OtpURL>> kept;
    for (int t = 0; t < kThreads; ++t) {
        kept.push_back(std::make_shared<parseurl::OtpURL>());
    }
    together([&](int t) {
        for (int i = 0; i < kRounds; ++i) {
            map.Store(kept[t], i % 2 == 1);
            (void)map.Load(kept[(t + 1) % kThreads]);
            // A ticket deleted while the map holds its entry.
            auto deleted = std::make_shared<parseurl::OtpURL>();
            map.Store(deleted, true);
            const WeakTicket gone = deleted;
            deleted.reset();
            EXPECT_FALSE(map.Load(gone));
        }
    });
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(map.Load(kept[t]), std::optional<bool>((kRounds - 1) % 2 == 1)) << t;
    }
}

}  // namespace
}  // namespace app
