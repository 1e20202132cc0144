// The copy count looks for other processes running an executable of the same
// file name, so its tests start copies of this very program. A copy started
// with one of the modes below does that job instead of running the tests.

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "global/findProcess.h"

namespace {

// Stays alive until the parent closes our standard input.
int idle()
{
    char buffer[64];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}

// Prints what the copy count sees from this process.
int report()
{
    auto found = global::FindDublicateProcess();
    if (!found) {
        std::printf("error: %s\n", found.error().Text().c_str());
        return 2;
    }
    std::printf("another=%d count=%d\n", found->another ? 1 : 0, found->count);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--idle") == 0) {
        return idle();
    }
    if (argc == 2 && std::strcmp(argv[1], "--report") == 0) {
        return report();
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
