// Servers that misbehave in every way a request can meet, one table row per
// way, each asked by all four clients. Every row must end in a clear error
// (or the success the client owes that answer), never a crash or a hang, and
// with the memory it takes bounded.
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "client/pushauth/pushauth.h"
#include "client/removedtokens/removedtokens.h"
#include "client/updatetokens/updatetokens.h"
#include "client/zorticket/zorclient.h"
#include "testserver.h"

namespace {

using namespace std::chrono_literals;

using clienttest::RawServer;
using clienttest::Script;
using clienttest::SendAll;

Script fixed(std::string answer)
{
    return [answer = std::move(answer)](int fd, const std::atomic<bool>&) { SendAll(fd, answer); };
}

std::string answer(std::string_view status, std::string_view body)
{
    return "HTTP/1.1 " + std::string(status) + "\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + std::string(body);
}

// Sends `head`, then `piece` again and again until the client hangs up.
Script endless(std::string head, std::string piece)
{
    return [head = std::move(head), piece = std::move(piece)](int fd, const std::atomic<bool>& stopping) {
        if (!SendAll(fd, head)) {
            return;
        }
        while (!stopping && SendAll(fd, piece)) {
        }
    };
}

// Announces a body and sends one byte of it per tick. The clients' time-out
// is 60 s and the trickle one byte a second; the rows scale both down.
constexpr auto kTrickleTick = 50ms;
constexpr auto kShortTimeout = 400ms;

Script trickle()
{
    return [](int fd, const std::atomic<bool>& stopping) {
        const std::string head =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n";
        if (!SendAll(fd, head)) {
            return;
        }
        while (!stopping && SendAll(fd, " ")) {
            std::this_thread::sleep_for(kTrickleTick);
        }
    };
}

// One request of one client; its outcome reduced to the error.
using Call = std::function<global::Status(const std::string& address, std::chrono::milliseconds timeout)>;

template <class T>
global::Status statusOf(const global::Result<T>& r)
{
    if (!r) {
        return std::unexpected(r.error());
    }
    return {};
}

struct ClientCase {
    const char* name;
    Call call;
    bool push;  // the push-answer client, which takes any 200 as success
};

const ClientCase kClients[] = {
    {"Activation",
     [](const std::string& address, std::chrono::milliseconds timeout) {
         zorticket::ZorClient c;
         c.Client.Timeout = timeout;
         // With the link's key, as every real link carries one.
         return statusOf(c.ZorClientRequest(parseurl::ZorURL{"0f1e", address, "GEZDGNBVGY3TQOJQGEZDGNBVGY", "6"}, {}));
     },
     false},
    {"PushAnswer",
     [](const std::string& address, std::chrono::milliseconds timeout) {
         pushauth::PushAuthClient c;
         c.Client.Timeout = timeout;
         const pushauth::AnswerData data{
             {"tokenUID", "t1"}, {"sessionID", "s1"}, {"address", address}, {"authkey", "key"}, {"totp", "123456"}};
         return c.UserAnswerRequest(data, true);
     },
     true},
    {"PendingPush",
     [](const std::string& address, std::chrono::milliseconds timeout) {
         updatetokens::UpdateTokenClient c;
         c.Client.Timeout = timeout;
         return statusOf(c.UpdateTokensRequest(address, {"t1"}).Requests);
     },
     false},
    {"RemovedTokens",
     [](const std::string& address, std::chrono::milliseconds timeout) {
         removedtokens::RemovedTokens c;
         c.Client.Timeout = timeout;
         return statusOf(c.RemoveTokensRequest(address, {"t1"}));
     },
     false},
};

// A bound for rows that must not hang: far below the 60-second default, far
// above what any row takes when its guard works.
constexpr auto kNoHangTimeout = 20s;

struct Row {
    const char* name;
    std::function<Script()> script;
    // A part of the error text every client gives; empty when the row
    // expects each client's own text, given below.
    std::string error;
    // The push-answer client reads no 200 body, so such a row is its success.
    bool pushSucceeds = false;
    std::chrono::milliseconds timeout = kNoHangTimeout;
    std::string scheme = "http";
};

std::string nested(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

// A body of 200 status that every list client and the activation client
// reads: the activation key for the one, the list keys for the others.
std::string everyKey(std::string_view value)
{
    const std::string v(value);
    return R"({"mobileotp":)" + v + R"(,"availableTokens":)" + v + R"(,"tokens":)" + v + "}";
}

const Row kRows[] = {
    {"HeadersWithoutEnd",
     [] { return endless("HTTP/1.1 200 OK\r\n", "X-Filler: " + std::string(1000, 'a') + "\r\n"); },
     "headers are larger than 65536 bytes"},
    {"StatusLineOf100kB",
     [] { return fixed("HTTP/1.1 404 " + std::string(100'000, 'A') + "\r\nContent-Length: 2\r\n\r\n{}"); },
     "headers are larger than 65536 bytes"},
    {"InterimAnswersWithoutEnd", [] { return endless("", "HTTP/1.1 100 Continue\r\n\r\n"); },
     "headers are larger than 65536 bytes"},
    {"BodyWithoutEnd",
     [] { return endless("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n{\"tokens\":\"", "aaaaaaaa"); },
     "larger than 1048576 bytes", true},
    {"ChunkedBodyWithoutEnd",
     [] {
         return endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "400\r\n" + std::string(1024, ' ') +
                                                                                    "\r\n");
     },
     "larger than 1048576 bytes", true},
    {"HugeContentLength",
     [] { return fixed("HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n{}"); }, "larger than 1048576 bytes",
     true},
    {"OneByteATick", [] { return trickle(); }, "timed out", true, kShortTimeout},
    {"InvalidUTF8", [] { return fixed(answer("200 OK", everyKey("\"\xff\xfe\""))); }, "invalid string", true},
    {"InvalidUTF8InServerMessage",
     [] { return fixed(answer("500 Internal Server Error", "{\"message\":\"\xc0\xaf\"}")); }, "invalid string"},
    {"NestedHundredThousandLevels", [] { return fixed(answer("200 OK", everyKey(nested(100'000)))); },
     "JSON nests deeper than 64 levels", true},
    {"NumberTooLargeForADouble", [] { return fixed(answer("200 OK", everyKey("1e400"))); }, "number overflow", true},
    {"NegativeZeroForAList", [] { return fixed(answer("200 OK", everyKey("-0"))); }, "", true},
    // The last of two equal keys counts; here the last one is wrong.
    {"DuplicateKeys",
     [] {
         std::string body = everyKey("[]");
         body.pop_back();
         return fixed(answer("200 OK", body + R"(,"mobileotp":7,"availableTokens":7,"tokens":7})"));
     },
     "", true},
    {"EmptyBodyWith200", [] { return fixed(answer("200 OK", "")); }, "unexpected end of input", true},
    {"EmptyBodyWith500", [] { return fixed(answer("500 Internal Server Error", "")); }, "unexpected end of input"},
    {"ConnectionClosedAtOnce", [] { return fixed(""); }, "Empty reply from server"},
    {"TLSToAPlainPort", [] { return fixed(answer("400 Bad Request", "")); }, "SSL", false, kNoHangTimeout, "https"},
    // What a TLS port answers to a request in the clear: an alert record.
    {"PlainToATLSPort", [] { return fixed(std::string("\x15\x03\x01\x00\x02\x02\x46", 7)); }, "HTTP/0.9"},
    {"RedirectToAnotherHost",
     [] { return fixed("HTTP/1.1 302 Found\r\nLocation: http://localhost:1/x\r\nContent-Length: 0\r\n\r\n"); },
     "302 Found"},
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }
void PrintTo(const ClientCase& c, std::ostream* os) { *os << c.name; }

long peakRSSkB()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Generous next to the 1 MiB answer and 64 KiB header limits, small next to
// what buffering a server that never stops would take.
constexpr long kRowMemoryBoundkB = 64 * 1024;

class HostileServer : public ::testing::TestWithParam<std::tuple<Row, ClientCase>> {};

TEST_P(HostileServer, ClearErrorNoHangBoundedMemory)
{
    const auto& [row, client] = GetParam();
    RawServer server(row.script());
    const long before = peakRSSkB();
    const global::Status got = client.call(server.Address(row.scheme), row.timeout);
    EXPECT_LT(peakRSSkB() - before, kRowMemoryBoundkB);
    EXPECT_EQ(server.Connections(), 1);
    if (client.push && row.pushSucceeds) {
        EXPECT_TRUE(got.has_value()) << got.error().Text();
        return;
    }
    ASSERT_FALSE(got.has_value());
    const std::string& text = got.error().Text();
    EXPECT_FALSE(text.empty());
    EXPECT_LT(text.size(), 300u) << "an error text the user cannot read";
    if (!row.error.empty()) {
        EXPECT_NE(text.find(row.error), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileServer, ::testing::Combine(::testing::ValuesIn(kRows), ::testing::ValuesIn(kClients)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
