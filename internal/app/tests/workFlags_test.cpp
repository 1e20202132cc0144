// The survey's flags: one worker per server, reused while it pauses, and no
// claim lost to a worker that is just ending.

#include "app/core/workFlags.h"

#include <gtest/gtest.h>


namespace app {
namespace {

const std::string kServer = "https://push.example";

TEST(WorkFlags, OneWorkerPerServerReusedAcrossALeaveAndReturn)
{
    WorkFlags flags;
    EXPECT_TRUE(flags.Claim(kServer));   // start one
    EXPECT_FALSE(flags.Claim(kServer));  // alive: no second
    flags.StopAll();                     // the main page is left
    EXPECT_FALSE(flags.Get(kServer));
    EXPECT_FALSE(flags.Claim(kServer));  // shown again during the pause
    EXPECT_TRUE(flags.KeepGoing(kServer));
    flags.StopAll();
    EXPECT_FALSE(flags.KeepGoing(kServer));  // ends after its pause
    EXPECT_FALSE(flags.Alive(kServer));
    EXPECT_TRUE(flags.Claim(kServer));  // the next claim starts a new one
}

TEST(WorkFlags, AClaimAfterTheWorkerLookedAtTheTicketsKeepsItGoing)
{
    WorkFlags flags;
    ASSERT_TRUE(flags.Claim(kServer));
    const auto seen = flags.Claims(kServer);
    EXPECT_FALSE(flags.Claim(kServer));  // a ticket of the server was added
    EXPECT_FALSE(flags.EndUnlessClaimed(kServer, seen));
    EXPECT_TRUE(flags.Alive(kServer));
    EXPECT_TRUE(flags.EndUnlessClaimed(kServer, flags.Claims(kServer)));
    EXPECT_FALSE(flags.Alive(kServer));
}

TEST(WorkFlags, EndedFreesTheServerWhateverItsFlag)
{
    WorkFlags flags;
    ASSERT_TRUE(flags.Claim(kServer));
    flags.Ended(kServer);
    EXPECT_TRUE(flags.Get(kServer));
    EXPECT_TRUE(flags.Claim(kServer));
}

}  // namespace
}  // namespace app
