/*
 * Checks how a Service groups its tickets' token UIDs by address. An address enters the first map
 * through a mobileauth ticket and the second through a non-empty token UID; tickets without an
 * address enter neither.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/service.h"
#include "tickets.h"

namespace {

using store::TokenUIDMap;

TEST(TokenUIDMap, ServerMapsCollectEveryTicketAtAQualifyingAddress)
{
    store::Service s;
    s.Data.Tickets = {
        makeTicket("a1", "https://a", "mobileauth", "u1"),
        makeTicket("b1", "https://b", "mobileauth", "u4"),
        makeTicket("a-otp", "https://a", "mobileotp", ""),
        makeTicket("a2", "https://a", "mobileauth", "u2"),
        makeTicket("d1", "https://d", "mobileotp", "u5"),
        makeTicket("no address", "", "mobileauth", "u9"),
        makeTicket("a3", "https://a", "mobileauth", "u3"),
        makeTicket("case", "https://c", "MobileAuth", ""),
    };

    EXPECT_EQ(s.MapMobileAuthAccount(), (TokenUIDMap{
                                            {"https://a", {"u1", "", "u2", "u3"}},
                                            {"https://b", {"u4"}},
                                        }));
    EXPECT_EQ(s.MapTokenUIDsAccount(), (TokenUIDMap{
                                           {"https://a", {"u1", "", "u2", "u3"}},
                                           {"https://b", {"u4"}},
                                           {"https://d", {"u5"}},
                                       }));
}

TEST(TokenUIDMap, EmptyStoreGivesEmptyMaps)
{
    store::Service s;
    EXPECT_TRUE(s.MapMobileAuthAccount().empty());
    EXPECT_TRUE(s.MapTokenUIDsAccount().empty());
}

}  // namespace
