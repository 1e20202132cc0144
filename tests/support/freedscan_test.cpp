#include "tests/support/freedscan.h"

#include <algorithm>
#include <memory>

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

}  // namespace
