// Servers that misbehave in every way a request can meet, one table row per
// way, each asked by all four clients. Every row must end in a clear error
// (or the success the client owes that answer), never a crash or a hang, and
// with the memory it takes bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <stop_token>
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

// Writes to one accepted connection until done or until the client hangs up
// (send fails) or the server stops.
using Script = std::function<void(int fd, const std::atomic<bool>& stopping)>;

bool sendAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Reads the request's headers and announced body, so the answer does not
// race the client's sending. A TLS handshake (its first byte 0x16) is read
// no further, as a plain HTTP server answers it with an error at once.
void readRequest(int fd)
{
    std::string data;
    char buf[4096];
    for (;;) {
        if (!data.empty() && data[0] == '\x16') {
            return;
        }
        const size_t end = data.find("\r\n\r\n");
        if (end != std::string::npos) {
            const size_t at = data.find("Content-Length: ");
            const size_t length = at != std::string::npos && at < end ? std::stoul(data.substr(at + 16)) : 0;
            if (data.size() >= end + 4 + length) {
                return;
            }
        }
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            return;
        }
        data.append(buf, static_cast<size_t>(n));
    }
}

// A loopback TCP server that plays a script on every connection.
class ScriptServer {
public:
    explicit ScriptServer(Script script) : script_(std::move(script))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            throw std::runtime_error("script server cannot listen");
        }
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptServer()
    {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;

    std::string Address(std::string_view scheme = "http") const
    {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
    }
    int Connections() const { return connections_; }

private:
    void serve()
    {
        while (!stopping_) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) {
                return;
            }
            ++connections_;
            readRequest(fd);
            script_(fd, stopping_);
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
    }

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

Script fixed(std::string answer)
{
    return [answer = std::move(answer)](int fd, const std::atomic<bool>&) { sendAll(fd, answer); };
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
        if (!sendAll(fd, head)) {
            return;
        }
        while (!stopping && sendAll(fd, piece)) {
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
        if (!sendAll(fd, head)) {
            return;
        }
        while (!stopping && sendAll(fd, " ")) {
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
    ScriptServer server(row.script());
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
