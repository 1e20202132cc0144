#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <httplib.h>

namespace clienttest {

// One request as the test server saw it.
struct Recorded {
    std::string Method;
    std::string Path;
    std::string Body;
    std::string ContentType;
    std::string ContentLength;
    std::string TransferEncoding;
    std::string Connection;
};

struct Reply {
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
    bool Chunked = false;  // send the body in chunks, without a length
};

// A real HTTP server on 127.0.0.1 with a random port. It records every
// request and answers each with the current reply.
class TestServer {
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // "http://127.0.0.1:PORT"
    std::string Address() const;
    void SetReply(Reply reply);
    // Requests wait unanswered until Release() or the destructor.
    void Hold();
    void Release();
    // Waits until `n` requests have arrived; false when they do not come
    // within a generous bound.
    bool WaitForRequests(std::size_t n);
    std::vector<Recorded> Requests() const;

private:
    void handle(const httplib::Request& req, httplib::Response& res);

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mu_;
    std::condition_variable cv_;
    Reply reply_;
    bool hold_ = false;
    std::vector<Recorded> requests_;
};

// What a RawServer writes to one accepted connection once the request is
// read: until done, until the client hangs up (a send fails) or until the
// server stops.
using Script = std::function<void(int fd, const std::atomic<bool>& stopping)>;

// Sends all of `data`; false when the client hung up first.
bool SendAll(int fd, std::string_view data);

// A plain TCP server on 127.0.0.1 that reads each request (headers and the
// announced body; a TLS handshake only up to its first byte) and plays a
// script on the connection, for answers an HTTP server library does not
// write: reason phrases of the server's own, bodies cut short, servers that
// never stop talking.
class RawServer {
public:
    explicit RawServer(Script script);
    // Answers every request with these bytes.
    explicit RawServer(std::string answer);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    // "http://127.0.0.1:PORT", or with the scheme given.
    std::string Address(std::string_view scheme = "http") const;
    // The connections accepted so far.
    int Connections() const { return connections_; }

private:
    void serve();

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// An address on 127.0.0.1 where nothing listens.
std::string ClosedAddress();

}  // namespace clienttest
