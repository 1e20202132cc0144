#include "tests/support/freedscan.h"

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

// The instrument itself: a block freed with the marker in it is counted, a
// block cleared first is not.
TEST(FreedScan, CountsOnlyBlocksFreedWithTheMarker)
{
    const std::string marker = "MARKER-" + std::string(40, 'M');
    auto kept = std::make_unique<std::string>("<" + marker + ">");
    auto cleared = std::make_unique<std::string>(marker + marker);
    std::fill(cleared->begin(), cleared->end(), '\0');

    testsupport::FreedScan scan(marker);
    cleared.reset();
    EXPECT_EQ(scan.Hits(), 0u);
    kept.reset();
    EXPECT_EQ(scan.Hits(), 1u);
}

// A thread scan sees only its own thread's frees; a scan of all threads sees
// another thread's too, but not those of a thread that opted out.
TEST(FreedScan, ThreadsTheScanSees)
{
    const std::string marker = "MARKER-" + std::string(40, 'T');
    const auto freeElsewhere = [&](bool ignored) {
        auto block = std::make_unique<std::string>(marker);
        std::thread([&] {
            if (ignored) {
                testsupport::FreedScan::IgnoreThisThread();
            }
            block.reset();
        }).join();
    };
    struct Case {
        testsupport::FreedScan::Threads threads;
        bool ignored;
        std::size_t hits;
    };
    for (const Case& c : {Case{testsupport::FreedScan::ThisThread, false, 0},
                          Case{testsupport::FreedScan::AllThreads, false, 1},
                          Case{testsupport::FreedScan::AllThreads, true, 0}}) {
        testsupport::FreedScan scan(marker, c.threads);
        freeElsewhere(c.ignored);
        EXPECT_EQ(scan.Hits(), c.hits) << c.threads << " " << c.ignored;
        // This thread's own frees count either way.
        std::make_unique<std::string>(marker).reset();
        EXPECT_EQ(scan.Hits(), c.hits + 1) << c.threads << " " << c.ignored;
    }
}

}  // namespace
