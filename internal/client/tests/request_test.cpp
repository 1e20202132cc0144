/*
 * Exercises the HTTP helper that posts a JSON body through libcurl: what it sends, which answers
 * it returns, how failures are worded and classified, and how a time-out or a stop token ends a
 * wait. TestServer gives regular replies and records requests, while RawServer sends exact bytes
 * for answers a regular server would not give. Requests that could hang run in a separate task, so
 * that the test can limit its wait. The last test looks for copies of a secret in memory the
 * helper has freed.
 */
#include "client/request/request.h"
#include "client/request/transportFailure.h"

#include <future>
#include <stop_token>

#include <gtest/gtest.h>

#include "tests/support/envguard.h"
#include "tests/support/freedscan.h"
#include "global/wipe.h"
#include "testserver.h"

namespace {

using namespace std::chrono_literals;
using clienttest::RawServer;
using clienttest::Reply;
using clienttest::TestServer;

// A bound for waiting on a request that should end by itself; reaching it
// means the request hung.
constexpr auto kHang = 20s;

// Fields not set here keep their defaults, and several tests rely on that; those needing a stop
// token, a closed connection or other body statuses change the result.
client::Request post(const std::string& url, std::string_view body)
{
    client::Request r;
    r.URL = url;
    r.Body = body;
    return r;
}

TEST(Request, PostsJSONBodyWithLengthAndReturnsAnswer)
{
    TestServer server;
    server.SetReply({200, R"({"ok":true})"});
    const std::string body = R"({"availableTokens":["a","b"]})";

    const auto res = client::HTTPClient{}.Do(post(server.Address() + "/updateTokens", body));

    ASSERT_TRUE(res.has_value()) << res.error().Text();
    EXPECT_EQ(res->StatusCode, 200);
    EXPECT_EQ(res->Status, "200 OK");
    EXPECT_EQ(res->Body, R"({"ok":true})");
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Method, "POST");
    EXPECT_EQ(seen[0].Path, "/updateTokens");
    EXPECT_EQ(seen[0].Body, body);
    EXPECT_EQ(seen[0].ContentType, "application/json");
    // The body goes out with its exact byte count and so without chunked encoding; with
    // CloseConnection left alone, no Connection header is sent.
    EXPECT_EQ(seen[0].ContentLength, std::to_string(body.size()));
    EXPECT_EQ(seen[0].TransferEncoding, "");
    EXPECT_EQ(seen[0].Connection, "");
}

// Address and path are joined as plain text and the helper does not tidy the result: a slash at
// the end of the address reaches the server as "//register".
TEST(Request, AddressIsUsedAsGivenSoATrailingSlashDoubles)
{
    TestServer server;
    ASSERT_TRUE(client::HTTPClient{}.Do(post(server.Address() + "/" + "/register", "{}")).has_value());
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Path, "//register");
}

TEST(Request, CloseConnectionAsksTheServerToClose)
{
    TestServer server;
    auto request = post(server.Address() + "/acceptToken", "{}");
    request.CloseConnection = true;
    ASSERT_TRUE(client::HTTPClient{}.Do(request).has_value());
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Connection, "close");
}

TEST(Request, StatusTextIsTheServersOwn)
{
    TestServer server;
    server.SetReply({204, ""});
    const auto standard = client::HTTPClient{}.Do(post(server.Address() + "/x", "{}"));
    ASSERT_TRUE(standard.has_value()) << standard.error().Text();
    EXPECT_EQ(standard->StatusCode, 204);
    EXPECT_EQ(standard->Status, "204 No Content");

    // The reason phrase has two spaces in a row, which would be lost if the status line were split
    // into words and joined again.
    RawServer raw("HTTP/1.1 299 Quite  Fine\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
    const auto own = client::HTTPClient{}.Do(post(raw.Address() + "/x", "{}"));
    ASSERT_TRUE(own.has_value()) << own.error().Text();
    EXPECT_EQ(own->StatusCode, 299);
    EXPECT_EQ(own->Status, "299 Quite  Fine");
    EXPECT_EQ(own->Body, "");  // 299 is not a status whose body is read
}

TEST(Request, AddressThatIsNoURLCannotBeMadeIntoARequest)
{
    const std::vector<std::string> addresses{"127.0.0.1:8080", "register", "http://127.0.0.1:port",
                                             "http://exa mple.com", "http://host\n", std::string("http://host\0x", 13),
                                             ""};
    for (const std::string& address : addresses) {
        // With the path added, even the empty address becomes text, "/register", and must still be
        // refused for having no scheme or host.
        const auto res = client::HTTPClient{}.Do(post(address + "/register", "{}"));
        ASSERT_FALSE(res.has_value()) << address;
        EXPECT_EQ(res.error().Text(), "can't create request") << address;
    }
}

TEST(Request, TransportFailuresCarryTheTransportText)
{
    const std::string closed = clienttest::ClosedAddress() + "/register";
    const auto refused = client::HTTPClient{}.Do(post(closed, "{}"));
    ASSERT_FALSE(refused.has_value());
    // The error begins with the method and the quoted URL, and libcurl's own reason follows the
    // colon.
    EXPECT_TRUE(refused.error().Text().starts_with("Post \"" + closed + "\": ")) << refused.error().Text();
    EXPECT_NE(refused.error().Text().find("connect"), std::string::npos) << refused.error().Text();
    // A caller tells failures apart by kind and not by text, so a refused connection must match
    // its own kind and not the cancelled one.
    EXPECT_FALSE(refused.error().Is(client::ErrCanceled()));
    EXPECT_TRUE(refused.error().Is(client::ErrCannotConnect()));

    // Only http and https are spoken; another scheme forms a URL but fails
    // as a transport error.
    const auto ftp = client::HTTPClient{}.Do(post("ftp://127.0.0.1/register", "{}"));
    ASSERT_FALSE(ftp.has_value());
    EXPECT_NE(ftp.error().Text(), "can't create request");
    EXPECT_NE(ftp.error().Text().find("ftp"), std::string::npos) << ftp.error().Text();
}

// The server takes the request but stays silent, so only the client's 200 ms limit can end it. The
// result must count as timed out and not as cancelled, since both cut a pending request short.
TEST(Request, TimeOutEndsASilentServer)
{
    TestServer server;
    server.Hold();
    client::HTTPClient http{200ms};
    // Do blocks its caller, so it runs in another thread while this one waits for at most kHang.
    auto pending = std::async(std::launch::async, [&] { return http.Do(post(server.Address() + "/x", "{}")); });
    ASSERT_EQ(pending.wait_for(kHang), std::future_status::ready) << "request outlived its time-out";
    const auto res = pending.get();
    ASSERT_FALSE(res.has_value());
    EXPECT_NE(res.error().Text().find("timed out"), std::string::npos) << res.error().Text();
    EXPECT_FALSE(res.error().Is(client::ErrCanceled()));
    EXPECT_TRUE(res.error().Is(client::ErrTimedOut())) << res.error().Text();
}

// The certificate results cannot all be provoked on the loopback, so the
// libcurl results are classified here one by one.
TEST(Request, TransportResultsAreClassifiedByKind)
{
    // The kinds are error objects compared with ==; pointers let the table name them without
    // copying.
    const global::Error* const connect = &client::ErrCannotConnect();
    const global::Error* const timeout = &client::ErrTimedOut();
    const global::Error* const certificate = &client::ErrCertificate();
    // A host or proxy that cannot be reached, an unsupported protocol and a connection that breaks
    // off all count as "cannot connect". A failed TLS handshake is grouped with the certificate
    // errors, as are a bad CA file and a bad client certificate.
    const struct {
        CURLcode code;
        const global::Error* kind;
    } cases[] = {
        {CURLE_COULDNT_RESOLVE_HOST, connect},
        {CURLE_COULDNT_RESOLVE_PROXY, connect},
        {CURLE_COULDNT_CONNECT, connect},
        {CURLE_UNSUPPORTED_PROTOCOL, connect},
        {CURLE_SEND_ERROR, connect},
        {CURLE_RECV_ERROR, connect},
        {CURLE_GOT_NOTHING, connect},
        {CURLE_OPERATION_TIMEDOUT, timeout},
        {CURLE_SSL_CONNECT_ERROR, certificate},
        {CURLE_PEER_FAILED_VERIFICATION, certificate},
        {CURLE_SSL_CACERT_BADFILE, certificate},
        {CURLE_SSL_ISSUER_ERROR, certificate},
        {CURLE_SSL_PINNEDPUBKEYNOTMATCH, certificate},
        {CURLE_SSL_INVALIDCERTSTATUS, certificate},
        {CURLE_SSL_CLIENTCERT, certificate},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(client::TransportFailure(c.code), *c.kind) << "CURLcode " << c.code;
    }
}

TEST(Request, CancelEndsAPendingRequestAtOnce)
{
    TestServer server;
    server.Hold();
    std::stop_source stop;
    auto request = post(server.Address() + "/register", "{}");
    request.Stop = stop.get_token();
    // The default 60-second time-out: only the cancel can end this quickly.
    auto pending = std::async(std::launch::async, [&] { return client::HTTPClient{}.Do(request); });
    // Waiting until the server has seen the request makes sure the cancel meets one that is under
    // way. Without this the stop could come before the sending, which is the case of the next
    // test.
    ASSERT_TRUE(server.WaitForRequests(1));

    stop.request_stop();

    ASSERT_EQ(pending.wait_for(kHang), std::future_status::ready) << "cancel did not end the request";
    const auto res = pending.get();
    ASSERT_FALSE(res.has_value());
    EXPECT_TRUE(res.error().Is(client::ErrCanceled()));
    EXPECT_NE(res.error().Text().find("context canceled"), std::string::npos) << res.error().Text();
}

// The stop is requested before Do is called, so the request must fail as cancelled without
// reaching the server.
TEST(Request, AlreadyCancelledRequestSendsNothing)
{
    TestServer server;
    std::stop_source stop;
    stop.request_stop();
    auto request = post(server.Address() + "/register", "{}");
    request.Stop = stop.get_token();
    const auto res = client::HTTPClient{}.Do(request);
    ASSERT_FALSE(res.has_value());
    EXPECT_TRUE(res.error().Is(client::ErrCanceled()));
    EXPECT_TRUE(server.Requests().empty());
}

// {"pad":"xxx…"} of exactly `size` bytes.
std::string jsonOfSize(size_t size)
{
    // The text around the padding takes 10 bytes, 8 before it and 2 after. `size` must be at least
    // 10, or the unsigned subtraction wraps round to a huge count.
    return R"({"pad":")" + std::string(size - 10, 'x') + R"("})";
}

// The limit itself is allowed and one byte more is refused. A chunked answer announces no total
// length, so its size can only be checked by counting the bytes as they arrive.
TEST(Request, AnswerSizeIsBoundedWhetherAnnouncedOrStreamed)
{
    TestServer server;
    const std::string limit = jsonOfSize(client::kMaxAnswerSize);
    const std::string over = jsonOfSize(client::kMaxAnswerSize + 1);
    struct Case {
        std::string body;
        bool chunked;
        bool ok;
    };
    for (const Case& c : {Case{limit, false, true}, Case{limit, true, true}, Case{over, false, false},
                          Case{over, true, false}}) {
        server.SetReply({200, c.body, "application/json", c.chunked});
        const auto res = client::HTTPClient{}.Do(post(server.Address() + "/x", "{}"));
        const std::string name = std::to_string(c.body.size()) + (c.chunked ? " chunked" : " with length");
        ASSERT_EQ(res.has_value(), c.ok) << name;
        // The kept body must be complete, so an answer cut off at the limit would not pass for a
        // success.
        if (c.ok) {
            EXPECT_EQ(res->Body.size(), c.body.size()) << name;
        } else {
            EXPECT_NE(res.error().Text().find("larger than"), std::string::npos) << res.error().Text();
        }
    }
}

// By default a 404 is not among the statuses whose body is read. Its body, three times the limit,
// is dropped without an error, and the status still reaches the caller.
TEST(Request, BodyOfAStatusNotReadIsNeitherKeptNorLimited)
{
    TestServer server;
    server.SetReply({404, std::string(3 * client::kMaxAnswerSize, 'x'), "text/plain"});
    const auto res = client::HTTPClient{}.Do(post(server.Address() + "/x", "{}"));
    ASSERT_TRUE(res.has_value()) << res.error().Text();
    EXPECT_EQ(res->Status, "404 Not Found");
    EXPECT_EQ(res->Body, "");
}

TEST(Request, BrokenAnswersAreTransportErrors)
{
    for (const std::string answer : {
             "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"availableTokens\":[",  // closed mid-body
             "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n{\"a\":",    // closed mid-chunk
             "",                                                                   // closed without a word
             "this is not HTTP\r\n\r\n",
         }) {
        // RawServer sends the text as it stands, so an answer can stop before its announced length
        // or chunk is complete.
        RawServer raw(answer);
        const std::string url = raw.Address() + "/x";
        const auto res = client::HTTPClient{}.Do(post(url, "{}"));
        ASSERT_FALSE(res.has_value()) << answer;
        EXPECT_TRUE(res.error().Text().starts_with("Post \"" + url + "\": ")) << res.error().Text();
        // `Post "` is 6 characters and `": ` is 3, so a text longer than the URL plus 9 has a
        // reason after the prefix.
        EXPECT_GT(res.error().Text().size(), url.size() + 9) << res.error().Text();
    }
}

TEST(Request, ProxyTunnelAnswerIsNotTheServersAnswer)
{
    // The proxy opens the tunnel and then speaks no TLS, so the request never
    // reaches a server: its "200 Connection established" must not pass for
    // the server's answer, least of all where a 200 body is not read.
    RawServer proxy("HTTP/1.1 200 Connection established\r\n\r\nnot TLS");
    testsupport::ScopedEnv viaProxy("https_proxy", proxy.Address());
    testsupport::ScopedEnv noExceptions("no_proxy", "");
    // With {500} the body of a 200 is not read, so the proxy's status line alone could look like a
    // finished answer. With {200, 500} the body is wanted as well; both must fail.
    for (const std::vector<long>& statuses : {std::vector<long>{500}, std::vector<long>{200, 500}}) {
        auto request = post("https://127.0.0.1:9/acceptToken", "{}");
        request.BodyStatuses = statuses;
        const auto res = client::HTTPClient{}.Do(request);
        ASSERT_FALSE(res.has_value()) << statuses.size() << ": " << res->Status;
        EXPECT_TRUE(res.error().Text().starts_with("Post \"https://127.0.0.1:9/acceptToken\": "))
            << res.error().Text();
    }
}

TEST(Request, AnswerLeavesNoCopyInFreedMemory)
{
    // An activation answer without a key holds the account's secret in plain
    // text. Its reader wipes the body, so the helper may keep no other copy,
    // neither while the body grows nor when the answer is dropped.
    const std::string marker = "SECRET-" + std::string(40, 'Q');
    // The marker stands near the start and a long padding follows, so a buffer that is outgrown
    // and freed while the body arrives already holds the marker.
    const std::string answer = R"({"s":")" + marker + R"(","pad":")" + std::string(300000, 'x') + R"("})";
    TestServer streamed;
    streamed.SetReply({200, answer, "application/json", true});
    TestServer announced;
    announced.SetReply({200, answer});
    TestServer tooLarge;
    // The added spaces alone reach the limit, so this answer is always refused, after the marker
    // has come in.
    tooLarge.SetReply({200, answer + std::string(client::kMaxAnswerSize, ' '), "application/json", true});
    // It announces 999999 bytes but sends 200000, so the transfer breaks off with the marker
    // already received.
    RawServer cut("HTTP/1.1 200 OK\r\nContent-Length: 999999\r\n\r\n" + answer.substr(0, 200000));

    for (const std::string& address : {streamed.Address(), announced.Address(), tooLarge.Address(), cut.Address()}) {
        // A new scan for each address ties the hits to one way of receiving the answer: streamed,
        // announced, too large or cut short.
        testsupport::FreedScan scan(marker);
        {
            // The inner block destroys the answer before the hits are read, so the memory it frees
            // is covered too.
            auto res = client::HTTPClient{}.Do(post(address + "/register", "{}"));
            if (res) {
                EXPECT_EQ(res->Body.size(), answer.size());
                // A body that was returned is the caller's to wipe. After a failure the caller has
                // no body, so the helper must have wiped what it had received.
                global::Wipe(res->Body);
            }
        }
        EXPECT_EQ(scan.Hits(), 0u) << address;
    }
}

}  // namespace
