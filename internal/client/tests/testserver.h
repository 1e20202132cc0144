#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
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

// A plain TCP server that reads each request and answers it with fixed
// bytes, for answers an HTTP server library does not write: reason phrases
// of the server's own and bodies cut short.
class RawServer {
public:
    explicit RawServer(std::string answer);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    std::string Address() const;

private:
    void serve();

    std::string answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// An address on 127.0.0.1 where nothing listens.
std::string ClosedAddress();

}  // namespace clienttest
