/*
 * Runs loopback HTTP and raw TCP servers, each on its own thread, so client code can be tested
 * against real sockets. In TestServer the library's handler threads and the test share the reply,
 * the hold flag and the recorded requests under one mutex, and one condition variable signals both
 * arrivals and releases. RawServer serves one connection at a time: it accepts, reads the request,
 * plays the script and closes. Both bind in the constructor, so the address is valid as soon as
 * the object exists, and both join their thread in the destructor.
 */
#include "testserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace clienttest {

namespace {

constexpr auto kWaitBound = std::chrono::seconds(20);

// A listening socket on 127.0.0.1 with a port of the system's choice.
int listenLoopback(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        throw std::runtime_error("socket failed");
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // Port 0 lets the system choose, so the real number must be read back with getsockname after
    // bind.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("listen failed");
    }
    port = ntohs(addr.sin_port);
    return fd;
}

// Reads the request's headers and announced body, so the answer does not
// race the client's sending and closing afterwards does not reset the
// connection early. A TLS handshake (its first byte 0x16) is read no
// further, as a plain HTTP server answers it with an error at once.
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
            // A header counts only if it starts before the blank line, not in the body. With the
            // blank line at 100 and a length of 20, reading ends once 124 bytes are in.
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

}  // namespace

TestServer::TestServer()
{
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("test server cannot bind");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the accept loop runs would be lost and leave the
    // destructor waiting forever.
    const auto bound = std::chrono::steady_clock::now() + kWaitBound;
    while (!server_.is_running() && std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TestServer::~TestServer()
{
    // A handler still held would keep the server's thread from ending, and the join would not
    // return.
    Release();
    server_.stop();
    thread_.join();
}

std::string TestServer::Address() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

void TestServer::SetReply(Reply reply)
{
    std::lock_guard lock(mu_);
    reply_ = std::move(reply);
}

void TestServer::Hold()
{
    std::lock_guard lock(mu_);
    hold_ = true;
}

void TestServer::Release()
{
    {
        std::lock_guard lock(mu_);
        hold_ = false;
    }
    cv_.notify_all();
}

bool TestServer::WaitForRequests(std::size_t n)
{
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, kWaitBound, [&] { return requests_.size() >= n; });
}

std::vector<Recorded> TestServer::Requests() const
{
    std::lock_guard lock(mu_);
    return requests_;
}

void TestServer::handle(const httplib::Request& req, httplib::Response& res)
{
    Reply reply;
    {
        std::unique_lock lock(mu_);
        // Recorded before the wait, so WaitForRequests() also sees requests that are being held.
        requests_.push_back(Recorded{req.method, req.path, req.body, req.get_header_value("Content-Type"),
                                     req.get_header_value("Content-Length"),
                                     req.get_header_value("Transfer-Encoding"), req.get_header_value("Connection")});
        cv_.notify_all();
        cv_.wait(lock, [&] { return !hold_; });
        // Copied only after the hold ends, so a reply set during the hold is the one sent.
        reply = reply_;
    }
    res.status = reply.Status;
    if (!reply.Chunked) {
        res.set_content(reply.Body, reply.ContentType);
        return;
    }
    // The provider runs after this method has returned, so it owns a copy of the body. A body of
    // 150000 bytes goes out as 65536, 65536 and 18928; an empty one goes straight to done().
    res.set_chunked_content_provider(reply.ContentType, [body = reply.Body](size_t offset, httplib::DataSink& sink) {
        const size_t piece = std::min<size_t>(64 * 1024, body.size() - offset);
        if (piece > 0 && !sink.write(body.data() + offset, piece)) {
            return false;
        }
        if (offset + piece >= body.size()) {
            sink.done();
        }
        return true;
    });
}

bool SendAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        // send() may take only part of the data. MSG_NOSIGNAL turns a hung-up client into an error
        // return instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

RawServer::RawServer(Script script) : script_(std::move(script))
{
    listener_ = listenLoopback(port_);
    thread_ = std::thread([this] { serve(); });
}

RawServer::RawServer(std::string answer)
    : RawServer([answer = std::move(answer)](int fd, const std::atomic<bool>&) { SendAll(fd, answer); })
{
}

RawServer::~RawServer()
{
    // Set before the wake-up, and visible to a running script too, which must return before the
    // join can.
    stopping_ = true;
    // Wakes the blocked accept().
    ::shutdown(listener_, SHUT_RDWR);
    // The listener is closed only after the thread ends, since serve() may still use the
    // descriptor.
    thread_.join();
    ::close(listener_);
}

std::string RawServer::Address(std::string_view scheme) const
{
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
}

void RawServer::serve()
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

std::string ClosedAddress()
{
    int port = 0;
    const int fd = listenLoopback(port);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port);
}

}  // namespace clienttest
