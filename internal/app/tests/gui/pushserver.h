#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace app::testing {

// A push organisation's server on 127.0.0.1 for the survey and the answer:
// it keeps the pending login requests, lists those of the asked tokens on
// "/updateTokens", and checks every "/acceptToken" body as a real server
// would, with its own HMAC-SHA256 and TOTP code (RFC 6238, SHA-1, six
// digits, 30 s) computed here, not by the program.
class PushServer {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // One answer as the server received it.
    struct Answer {
        std::string tokenUID;
        std::string sessionID;
        bool accepted = false;
        std::string problem;  // empty: the body checked out
    };

    // `now` is the server's own clock, for the code an approval must carry.
    explicit PushServer(Clock now);
    ~PushServer();
    PushServer(const PushServer&) = delete;
    PushServer& operator=(const PushServer&) = delete;

    std::string Address() const;

    // An account the server issued: its token, key and Base32 secret.
    void AddAccount(const std::string& tokenUID, const std::string& authkey, const std::string& secret);
    // Queues a login request; "time" is the given Unix time.
    void Queue(const std::string& tokenUID, const std::string& sessionID, const std::string& metadata,
               double time);
    // Drops a queued request, as when the login attempt was given up.
    void Withdraw(const std::string& sessionID);
    // From now on "/updateTokens" answers exactly `list`, whatever is asked
    // and queued (for malformed answers); null goes back to normal.
    void ListVerbatim(nlohmann::json list);
    // From now on "/updateTokens" answers with this status and body
    // (0: normal again).
    void FailPolls(int status, std::string body);
    // From now on every answer is refused with a 500 and this message
    // (empty: normal again).
    void RefuseAnswers(std::string message);
    // Polls and answers wait until Release (or the destructor).
    void Hold();
    void Release();

    std::size_t Polls() const;
    // The token lists of the polls so far, in order.
    std::vector<std::vector<std::string>> PolledTokens() const;
    std::vector<Answer> Answers() const;
    // Waits in real time until `n` polls (answers) have arrived.
    bool WaitForPolls(std::size_t n) const;
    bool WaitForAnswers(std::size_t n) const;

private:
    struct Account {
        std::string authkey;
        std::string secret;
    };
    void poll(const httplib::Request& req, httplib::Response& res);
    void accept(const httplib::Request& req, httplib::Response& res);
    std::string check(const nlohmann::json& body);
    // Removes the pending request of `sessionID`; under mu_.
    void drop(const std::string& sessionID);

    Clock now_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mu_;
    mutable std::condition_variable cv_;
    std::map<std::string, Account> accounts_;
    nlohmann::json pending_ = nlohmann::json::array();
    nlohmann::json verbatim_;
    int failStatus_ = 0;
    std::string failBody_;
    std::string refusal_;
    bool hold_ = false;
    std::vector<std::vector<std::string>> polls_;
    std::vector<Answer> answers_;
};

// The TOTP code of a Base32 secret at `t`: HMAC-SHA-1, six digits, 30 s.
std::string referenceTotp(const std::string& base32Secret, std::chrono::system_clock::time_point t);

}  // namespace app::testing
