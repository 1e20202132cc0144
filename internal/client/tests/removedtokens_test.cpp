/*
 * Checks the request that asks a server which of the given tokens it has removed: the JSON sent,
 * the filtering of the returned list and the error for each kind of failure. The test server is
 * given its reply before the call, and the requests it recorded are compared afterwards.
 */
#include "client/removedtokens/removedtokens.h"

#include <gtest/gtest.h>

#include "testserver.h"

namespace {

using namespace std::chrono_literals;
using clienttest::Reply;
using clienttest::TestServer;

TEST(PrepareRTbody, KeepsOrderAndEscapes)
{
    EXPECT_EQ(removedtokens::prepareRTbody({"z", "<a>", ""}), R"({"tokenUIDs":["z","\u003ca\u003e",""]})");
}

class RemovedTokensTest : public ::testing::Test {
protected:
    TestServer server;
    removedtokens::RemovedTokens rt;
};

TEST_F(RemovedTokensTest, ReturnsTheRemovedTokens)
{
    // "t9" was not asked about: another server's account may carry it.
    server.SetReply(
        {200, R"({"tokens":[{"tokenUID":"t9"},{"tokenUID":"t2","reason":"revoked"},{"tokenUID":3}],"total":2})"});
    // The path is appended to the address as it stands, so this trailing slash gives the
    // "//getRemovedTokens" expected below.
    const auto got = rt.RemoveTokensRequest(server.Address() + "/", {"t1", "t2"});
    ASSERT_TRUE(got.has_value()) << got.error().Text();
    // Of three entries only "t9" is dropped. The one whose tokenUID is the number 3 was not asked
    // about either, yet it is kept.
    ASSERT_EQ(got->size(), 2u);
    EXPECT_EQ((*got)[0].at("tokenUID"), "t2");
    // The answer says 3 without a fraction, but the reader stores it as a floating-point number.
    EXPECT_TRUE((*got)[1].at("tokenUID").is_number_float());

    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Path, "//getRemovedTokens");
    EXPECT_EQ(seen[0].ContentType, "application/json");
    EXPECT_EQ(seen[0].Body, R"({"tokenUIDs":["t1","t2"]})");
}

// How an answer is read is the shared list reader's (answer_test.cpp); here
// only that this client asks it for its own list and by the status.
TEST_F(RemovedTokensTest, Failures)
{
    struct Case {
        Reply reply;
        std::string error;
    };
    for (const Case& c : {
             // A 200 must carry the list under this client's own name, a 500 gives the server's
             // message, and a 404 gives its status even with a valid list in the body.
             Case{{200, R"({"availableTokens":[]})"}, "the server's answer has no \"tokens\" list"},
             Case{{500, R"({"message":"no such server"})"}, "no such server"},
             Case{{404, R"({"tokens":[]})"}, "404 Not Found"},
         }) {
        server.SetReply(c.reply);
        const auto got = rt.RemoveTokensRequest(server.Address(), {"t1"});
        ASSERT_FALSE(got.has_value()) << c.reply.Body;
        EXPECT_EQ(got.error().Text(), c.error) << c.reply.Body;
    }
}

TEST_F(RemovedTokensTest, EarlyAndTransportFailures)
{
    const auto empty = rt.RemoveTokensRequest("", {"t1"});
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().Text(), "empty address");
    EXPECT_TRUE(server.Requests().empty());

    // The address has no scheme, so no URL can be formed.
    EXPECT_EQ(rt.RemoveTokensRequest("127.0.0.1", {"t1"}).error().Text(), "can't create request");

    // The short time-out has to be set before the call, as the held server gives no reply to end
    // it.
    rt.Client.Timeout = 200ms;
    server.Hold();
    const auto silent = rt.RemoveTokensRequest(server.Address(), {"t1"});
    ASSERT_FALSE(silent.has_value());
    EXPECT_NE(silent.error().Text().find("timed out"), std::string::npos) << silent.error().Text();
}

}  // namespace
