/*
 * Checks the update-token client against a local HTTP server: the JSON it posts, the list it hands
 * back and the errors it reports. A reply pairs the address asked with either a list or an error,
 * and the address must survive every kind of failure tried here. The fixture gives its tests a
 * fresh server and client, so the recorded requests are the test's own.
 */
#include "client/updatetokens/updatetokens.h"

#include <gtest/gtest.h>

#include "testserver.h"

namespace {

using namespace std::chrono_literals;
using clienttest::Reply;
using clienttest::TestServer;

TEST(PreparePushBody, KeepsOrderEmptyIdentifiersAndEscapes)
{
    EXPECT_EQ(updatetokens::preparePushBody({"b", "", "a<&>\"\\"}),
              R"({"availableTokens":["b","","a\u003c\u0026\u003e\"\\"]})");
    EXPECT_EQ(updatetokens::preparePushBody({}), R"({"availableTokens":[]})");
}

class UpdateTokensTest : public ::testing::Test {
protected:
    TestServer server;
    updatetokens::UpdateTokenClient utc;
};

TEST_F(UpdateTokensTest, ReturnsThePendingRequestsAsGenericValues)
{
    // "t3" was not asked about: another server's account may carry it.
    server.SetReply({200, R"({"availableTokens":[{"tokenUID":"t3","sessionID":"s"},)"
                          R"({"tokenUID":"t1","sessionID":"s","metadata":"m",)"
                          R"("time":1700000000.75},"odd"],"other":{"x":1}})"});
    const auto reply = utc.UpdateTokensRequest(server.Address(), {"t1", "t2"});
    EXPECT_EQ(reply.Address, server.Address());
    ASSERT_TRUE(reply.Requests.has_value()) << reply.Requests.error().Text();
    const client::List& list = *reply.Requests;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].at("tokenUID"), "t1");
    EXPECT_TRUE(list[0].at("time").is_number_float());
    // The fraction .75 is exact in binary, so comparing doubles for equality holds.
    EXPECT_EQ(list[0].at("time").get<double>(), 1700000000.75);
    EXPECT_EQ(list[1], "odd");  // elements are handed up unexamined

    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Path, "/updateTokens");
    EXPECT_EQ(seen[0].ContentType, "application/json");
    EXPECT_EQ(seen[0].Body, R"({"availableTokens":["t1","t2"]})");
}

// How an answer is read is the shared list reader's (answer_test.cpp); here
// only that this client asks it for its own list, by the status, and keeps
// the address whatever the failure.
TEST_F(UpdateTokensTest, EveryFailureKeepsTheAddress)
{
    struct Case {
        Reply reply;
        std::string error;
    };
    // A 200 without the list gives the reader's own text, a 500 gives the server's message, and a
    // 404 gives the status line even though its body holds a valid list.
    for (const Case& c : {
             Case{{200, R"({"tokens":[]})"}, "the server's answer has no \"availableTokens\" list"},
             Case{{500, R"({"message":"database is down"})"}, "database is down"},
             Case{{404, R"({"availableTokens":[]})"}, "404 Not Found"},
         }) {
        server.SetReply(c.reply);
        const auto reply = utc.UpdateTokensRequest(server.Address(), {"t1"});
        EXPECT_EQ(reply.Address, server.Address());
        ASSERT_FALSE(reply.Requests.has_value()) << c.reply.Body;
        EXPECT_EQ(reply.Requests.error().Text(), c.error) << c.reply.Body;
    }
}

TEST_F(UpdateTokensTest, EmptyListMeansNothingPending)
{
    server.SetReply({200, R"({"availableTokens":[]})"});
    const auto reply = utc.UpdateTokensRequest(server.Address(), {});
    ASSERT_TRUE(reply.Requests.has_value()) << reply.Requests.error().Text();
    EXPECT_TRUE(reply.Requests->empty());
}

TEST_F(UpdateTokensTest, EmptyAddressSendsNothing)
{
    const auto reply = utc.UpdateTokensRequest("", {"t1"});
    EXPECT_EQ(reply.Address, "");
    ASSERT_FALSE(reply.Requests.has_value());
    EXPECT_EQ(reply.Requests.error().Text(), "address is empty");
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UpdateTokensTest, TransportFailuresKeepTheAddress)
{
    // The held server does not answer during the loop, so this timeout is what ends the third
    // request. The first address refuses the connection and the second has a port that is no
    // number.
    utc.Client.Timeout = 200ms;
    server.Hold();
    const std::string closed = clienttest::ClosedAddress();
    for (const std::string& address : {closed, std::string("http://127.0.0.1:port"), server.Address()}) {
        const auto reply = utc.UpdateTokensRequest(address, {"t1"});
        EXPECT_EQ(reply.Address, address);
        ASSERT_FALSE(reply.Requests.has_value()) << address;
    }
}

}  // namespace
