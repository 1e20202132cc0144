// What the four server clients do alike, one table row per client.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <future>
#include <ostream>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "client/pushauth/pushauth.h"
#include "client/removedtokens/removedtokens.h"
#include "client/updatetokens/updatetokens.h"
#include "client/zorticket/zorclient.h"
#include "global/jsonread.h"
#include "testserver.h"

namespace {

using namespace std::chrono_literals;
using clienttest::RawServer;
using clienttest::Reply;
using clienttest::TestServer;

// Far below the clients' 60-second time-out: only the cancel ends a request
// to a silent server this soon.
constexpr auto kPrompt = 10s;

// One request of one client to `address`, its outcome reduced to the error.
using Call = std::function<global::Status(const std::string& address, std::stop_token stop)>;

template <class T>
global::Status statusOf(const global::Result<T>& r)
{
    if (!r) {
        return std::unexpected(r.error());
    }
    return {};
}

global::Status pushAnswer(const std::string& address, std::stop_token stop)
{
    const pushauth::AnswerData data{
        {"tokenUID", "t1"}, {"sessionID", "s1"}, {"address", address}, {"authkey", "key"}, {"totp", "123456"}};
    return pushauth::PushAuthClient{}.UserAnswerRequest(data, true, std::move(stop));
}

global::Status pendingPush(const std::string& address, std::stop_token stop)
{
    return statusOf(updatetokens::UpdateTokenClient{}.UpdateTokensRequest(address, {"t1"}, std::move(stop)).Requests);
}

global::Status removedTokens(const std::string& address, std::stop_token stop)
{
    return statusOf(removedtokens::RemovedTokens{}.RemoveTokensRequest(address, {"t1"}, std::move(stop)));
}

global::Status activation(const std::string& address, std::stop_token stop)
{
    return statusOf(zorticket::ZorClient{}.ZorClientRequest(parseurl::ZorURL{"0f1e", address, "", "6"}, std::move(stop)));
}

// One client, by the name its tests are listed under.
struct ClientCase {
    const char* name;
    Call call;
};

void PrintTo(const ClientCase& c, std::ostream* os) { *os << c.name; }

const ClientCase kClients[] = {
    {"Activation", activation},
    {"PushAnswer", pushAnswer},
    {"PendingPush", pendingPush},
    {"RemovedTokens", removedTokens},
};

// A parameterised test's name: its case's.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

class ClientCancel : public ::testing::TestWithParam<ClientCase> {};

TEST_P(ClientCancel, StopFromAnotherThreadEndsASilentRequestAtOnce)
{
    TestServer server;
    server.Hold();  // the request is read but never answered
    std::stop_source stop;
    const auto started = std::chrono::steady_clock::now();
    auto pending = std::async(std::launch::async,
                              [&, token = stop.get_token()] { return GetParam().call(server.Address(), token); });
    ASSERT_TRUE(server.WaitForRequests(1));
    stop.request_stop();
    ASSERT_EQ(pending.wait_for(kPrompt), std::future_status::ready) << "cancel did not end the request";
    const global::Status got = pending.get();
    EXPECT_LT(std::chrono::steady_clock::now() - started, kPrompt);
    ASSERT_FALSE(got.has_value());
    EXPECT_TRUE(got.error().Is(client::ErrCanceled())) << got.error().Text();
    EXPECT_NE(got.error().Text().find("context canceled"), std::string::npos) << got.error().Text();
}

TEST_P(ClientCancel, StopBeforeTheCallSendsNothing)
{
    TestServer server;
    std::stop_source stop;
    stop.request_stop();
    const global::Status got = GetParam().call(server.Address(), stop.get_token());
    ASSERT_FALSE(got.has_value());
    EXPECT_TRUE(got.error().Is(client::ErrCanceled())) << got.error().Text();
    EXPECT_TRUE(server.Requests().empty());
}

// A token that is never stopped changes nothing.
TEST_P(ClientCancel, UnstoppedTokenLetsTheAnswerThrough)
{
    TestServer server;
    server.SetReply({500, R"({"message":"busy"})"});
    std::stop_source stop;
    const global::Status got = GetParam().call(server.Address(), stop.get_token());
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().Text(), "busy");
    EXPECT_FALSE(got.error().Is(client::ErrCanceled()));
}

INSTANTIATE_TEST_SUITE_P(Clients, ClientCancel, ::testing::ValuesIn(kClients), caseName<ClientCase>);

// How each client's failures are classified for the user: what the server
// did, the kind the error wraps, and the status it carries.
class ClientFailure : public ::testing::TestWithParam<ClientCase> {};

TEST_P(ClientFailure, EachFailureCarriesItsKind)
{
    const global::Error* const connect = &client::ErrCannotConnect();
    const global::Error* const certificate = &client::ErrCertificate();
    const global::Error* const status = &client::ErrServerStatus();
    struct Case {
        const char* name;
        std::function<std::string(TestServer&, std::unique_ptr<RawServer>&)> address;
        const global::Error* kind;  // null: no network failure
        std::optional<long> number;
        const char* text;  // a part of the technical text, kept as it was
        bool pushSucceeds = false;  // the push-answer client reads no 200 body
    };
    const std::vector<Case> cases{
        {"refused", [](TestServer&, auto&) { return clienttest::ClosedAddress(); }, connect, std::nullopt,
         "Failed to connect"},
        {"TLS spoken to a plain HTTP port",
         [](TestServer&, std::unique_ptr<RawServer>& raw) {
             raw = std::make_unique<RawServer>(std::string("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"));
             return raw->Address("https");
         },
         certificate, std::nullopt, "SSL"},
        {"503",
         [](TestServer& server, auto&) {
             server.SetReply({503, "busy", "text/plain"});
             return server.Address();
         },
         status, 503, "503 Service Unavailable"},
        {"500 with a message",
         [](TestServer& server, auto&) {
             server.SetReply({500, R"({"message":"request ID already used"})"});
             return server.Address();
         },
         status, 500, "request ID already used"},
        {"500 that is no JSON",
         [](TestServer& server, auto&) {
             server.SetReply({500, "<html>down</html>"});
             return server.Address();
         },
         status, 500, "syntax error"},
        {"200 that is no JSON",
         [](TestServer& server, auto&) {
             server.SetReply({200, "<html>fine</html>"});
             return server.Address();
         },
         nullptr, std::nullopt, "syntax error", true},
    };
    const std::vector<const global::Error*> kinds{connect, &client::ErrTimedOut(), certificate, status,
                                                  &client::ErrCanceled()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer server;
        std::unique_ptr<RawServer> raw;
        const std::string address = c.address(server, raw);
        const global::Status got = GetParam().call(address, {});
        if (c.pushSucceeds && std::string_view(GetParam().name) == "PushAnswer") {
            EXPECT_TRUE(got.has_value()) << got.error().Text();
            continue;
        }
        ASSERT_FALSE(got.has_value());
        const global::Error& err = got.error();
        EXPECT_NE(err.Text().find(c.text), std::string::npos) << err.Text();
        for (const global::Error* kind : kinds) {
            EXPECT_EQ(err.Is(*kind), kind == c.kind) << kind->Text() << " / " << err.Text();
        }
        EXPECT_EQ(err.Number(), c.number);
    }
}

INSTANTIATE_TEST_SUITE_P(Clients, ClientFailure, ::testing::ValuesIn(kClients), caseName<ClientCase>);

// Brackets nested down to `depth` levels (the outer object is level 1), as
// much of a 1 MiB answer as `depth` asks for.
std::string nestedAnswer(const std::string& key, std::size_t depth)
{
    return "{\"" + key + "\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

struct NestedCase {
    const char* name;
    Call call;
    int status;       // the status whose body the client reads
    std::string key;  // the member the nesting hides under
};

void PrintTo(const NestedCase& c, std::ostream* os) { *os << c.name; }

class ClientNestedAnswer : public ::testing::TestWithParam<NestedCase> {};

TEST_P(ClientNestedAnswer, DeepNestingIsAClearErrorNotACrash)
{
    const NestedCase& c = GetParam();
    TestServer server;
    // Just under the 1 MiB answer limit, and just past the depth limit.
    for (const std::size_t depth : {std::size_t{(1 << 19) - 64}, global::kMaxJSONDepth + 1}) {
        server.SetReply({c.status, nestedAnswer(c.key, depth)});
        const global::Status got = c.call(server.Address(), {});
        ASSERT_FALSE(got.has_value()) << depth;
        EXPECT_EQ(got.error().Text(), "JSON nests deeper than 64 levels") << depth;
    }
}

// At the limit the answer is read; what the client then makes of it is its
// own business, but it is not the depth error.
TEST_P(ClientNestedAnswer, NestingAtTheLimitIsRead)
{
    const NestedCase& c = GetParam();
    TestServer server;
    server.SetReply({c.status, nestedAnswer(c.key, global::kMaxJSONDepth)});
    const global::Status got = c.call(server.Address(), {});
    if (!got) {
        EXPECT_EQ(got.error().Text().find("deeper"), std::string::npos) << got.error().Text();
    }
}

INSTANTIATE_TEST_SUITE_P(Clients, ClientNestedAnswer,
                         ::testing::Values(NestedCase{"Activation", activation, 200, "mobileotp"},
                                           NestedCase{"PushAnswer", pushAnswer, 500, "message"},
                                           NestedCase{"PendingPush", pendingPush, 200, "availableTokens"},
                                           NestedCase{"RemovedTokens", removedTokens, 200, "tokens"}),
                         caseName<NestedCase>);

}  // namespace
