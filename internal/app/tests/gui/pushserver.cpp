/*
 * Tests script a loopback HTTP server from their own thread while its handlers run on the server's
 * threads. Queued requests go out through poll, which filters them by the tokens asked for. An
 * answer comes back through accept, which has check recompute the code and signature and then
 * drops the request if nothing is refused. The two sides share the scripted state and the recorded
 * traffic under mu_, and cv_ signals both a lifted hold and new arrivals.
 */
#include "pushserver.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstdio>
#include <regex>

namespace app::testing {
namespace {

using nlohmann::json;

// Each character adds five bits and a byte leaves as soon as eight are there. "ME" gives 01100
// 00100, so 0x61 comes out and the last two bits are dropped. Characters outside the alphabet,
// such as padding, spaces and lower-case letters, are skipped.
std::vector<unsigned char> base32Decode(const std::string& text)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    std::vector<unsigned char> out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        const auto v = alphabet.find(c);
        if (v == std::string::npos) {
            continue;
        }
        buffer = (buffer << 5) | static_cast<unsigned>(v);
        bits += 5;
        if (bits >= 8) {
            out.push_back(static_cast<unsigned char>(buffer >> (bits - 8)));
            bits -= 8;
        }
    }
    return out;
}

std::string hmacSha256Base64(const std::string& message, const std::string& key)
{
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &size);
    // Base64 turns each started group of three bytes into four characters, and EVP_EncodeBlock
    // adds a NUL that n does not count. A 32-byte MAC gives 44 characters.
    unsigned char text[4 * EVP_MAX_MD_SIZE / 3 + 4];
    const int n = EVP_EncodeBlock(text, mac, static_cast<int>(size));
    return std::string(reinterpret_cast<char*>(text), n);
}

// A missing or non-string field reads as empty. find() on a JSON value that is no object returns
// end(), so accept can call this before it knows what the body is.
std::string text(const json& body, const char* name)
{
    const auto it = body.find(name);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string referenceTotp(const std::string& base32Secret, std::chrono::system_clock::time_point t)
{
    const auto key = base32Decode(base32Secret);
    const auto step = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count() / 30);
    unsigned char counter[8];
    for (int i = 0; i < 8; ++i) {
        // The counter is hashed as eight bytes, high byte first: second 59 is step 1, so only
        // counter[7] is 1.
        counter[7 - i] = static_cast<unsigned char>(step >> (8 * i));
    }
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), counter, sizeof counter, mac, &size);
    // The low four bits of the last byte choose where the four code bytes start. The offset is at
    // most 15, so the read ends by byte 18 of the 20-byte SHA-1 MAC.
    const int offset = mac[size - 1] & 0x0f;
    const std::uint32_t binary = (static_cast<std::uint32_t>(mac[offset] & 0x7f) << 24) |
                                 (static_cast<std::uint32_t>(mac[offset + 1]) << 16) |
                                 (static_cast<std::uint32_t>(mac[offset + 2]) << 8) | mac[offset + 3];
    char code[8];
    // Leading zeros belong to the code: 1000005 becomes "000005".
    std::snprintf(code, sizeof code, "%06u", binary % 1000000);
    return code;
}

PushServer::PushServer(Clock now) : now_(std::move(now))
{
    server_.Post("/updateTokens", [this](const auto& req, auto& res) { poll(req, res); });
    server_.Post("/acceptToken", [this](const auto& req, auto& res) { accept(req, res); });
    // The port is fixed before the thread starts, so Address() can read it without the lock.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the accept loop runs would be lost.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_.is_running() && std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

PushServer::~PushServer()
{
    // A handler still waiting on hold_ would keep the server from finishing, and join() would then
    // never return; the hold is lifted first.
    Release();
    server_.stop();
    thread_.join();
}

std::string PushServer::Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

void PushServer::AddAccount(const std::string& tokenUID, const std::string& authkey, const std::string& secret)
{
    std::lock_guard lock(mu_);
    accounts_[tokenUID] = {authkey, secret};
}

void PushServer::Queue(const std::string& tokenUID, const std::string& sessionID, const std::string& metadata,
                       double time)
{
    std::lock_guard lock(mu_);
    pending_.push_back({{"tokenUID", tokenUID}, {"sessionID", sessionID}, {"metadata", metadata}, {"time", time}});
}

void PushServer::Withdraw(const std::string& sessionID)
{
    std::lock_guard lock(mu_);
    drop(sessionID);
}

// Takes no lock itself, since mu_ is not recursive and both callers already hold it. Every entry
// with this session goes, whatever its token; an unknown session changes nothing.
void PushServer::drop(const std::string& sessionID)
{
    json kept = json::array();
    for (const auto& r : pending_) {
        if (r["sessionID"] != sessionID) {
            kept.push_back(r);
        }
    }
    pending_ = std::move(kept);
}

void PushServer::ListVerbatim(json list)
{
    std::lock_guard lock(mu_);
    verbatim_ = std::move(list);
}

void PushServer::FailPolls(int status, std::string body)
{
    std::lock_guard lock(mu_);
    failStatus_ = status;
    failBody_ = std::move(body);
}

void PushServer::RefuseAnswers(std::string message)
{
    std::lock_guard lock(mu_);
    refusal_ = std::move(message);
}

void PushServer::Hold()
{
    std::lock_guard lock(mu_);
    hold_ = true;
}

void PushServer::Release()
{
    {
        std::lock_guard lock(mu_);
        hold_ = false;
    }
    cv_.notify_all();
}

std::size_t PushServer::Polls() const
{
    std::lock_guard lock(mu_);
    return polls_.size();
}

std::vector<std::vector<std::string>> PushServer::PolledTokens() const
{
    std::lock_guard lock(mu_);
    return polls_;
}

std::vector<PushServer::Answer> PushServer::Answers() const
{
    std::lock_guard lock(mu_);
    return answers_;
}

bool PushServer::WaitForPolls(std::size_t n) const
{
    std::unique_lock lock(mu_);
    // Waiting gives up mu_, which lets the handlers record arrivals. The result is false if the
    // count is still short after ten seconds.
    return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return polls_.size() >= n; });
}

bool PushServer::WaitForAnswers(std::size_t n) const
{
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return answers_.size() >= n; });
}

void PushServer::poll(const httplib::Request& req, httplib::Response& res)
{
    std::vector<std::string> asked;
    // Parsing without exceptions turns a malformed body into a value that is no object, so such a
    // poll is still recorded, with an empty token list.
    const json body = json::parse(req.body, nullptr, false);
    if (body.is_object() && body.contains("availableTokens") && body["availableTokens"].is_array()) {
        for (const auto& t : body["availableTokens"]) {
            asked.push_back(t.is_string() ? t.get<std::string>() : std::string("?"));
        }
    }
    std::unique_lock lock(mu_);
    polls_.push_back(asked);
    cv_.notify_all();
    // The poll is already recorded here, so WaitForPolls can see one that is being held. What
    // follows reads the state after the release, so requests queued or withdrawn during the hold
    // affect this reply.
    cv_.wait(lock, [this] { return !hold_; });
    if (failStatus_ != 0) {
        res.status = failStatus_;
        res.set_content(failBody_, "application/json");
        return;
    }
    json list = json::array();
    // A failure status wins over the verbatim list, and that list wins over the queue.
    if (!verbatim_.is_null()) {
        list = verbatim_;
    } else {
        for (const auto& r : pending_) {
            if (std::find(asked.begin(), asked.end(), r["tokenUID"].get<std::string>()) != asked.end()) {
                list.push_back(r);
            }
        }
    }
    res.set_content(json{{"availableTokens", list}}.dump(), "application/json");
}

// What is wrong with an answer; empty when it checks out.
std::string PushServer::check(const json& body)
{
    const std::string tokenUID = text(body, "tokenUID");
    const auto account = accounts_.find(tokenUID);
    if (account == accounts_.end()) {
        return "unknown token";
    }
    const auto accepted = body.find("accepted");
    if (accepted == body.end() || !accepted->is_boolean()) {
        return "no decision";
    }
    const std::string sessionID = text(body, "sessionID");
    std::string message = tokenUID + ":" + sessionID + ":" + (accepted->get<bool>() ? "true" : "false");
    // Only an approval needs a code and a device time. The signed text is "uid-1:5f0c:false" for a
    // refusal and "uid-1:5f0c:true:" followed by the code for an approval.
    if (accepted->get<bool>()) {
        const std::string code = text(body, "valueotp");
        // Only the code of the current 30-second step of now_ matches; neighbouring steps do not.
        if (code != referenceTotp(account->second.secret, now_())) {
            return "wrong code";
        }
        // Checks the form alone, as in "2026-12-15 09:41:00,000+00:00"; the value is not compared
        // with now_.
        static const std::regex deviceTime(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3}[+-]\d\d:\d\d)");
        if (!std::regex_match(text(body, "deviceTime"), deviceTime)) {
            return "bad device time";
        }
        message += ":" + code;
    }
    if (text(body, "hmac") != hmacSha256Base64(message, account->second.authkey)) {
        return "bad signature";
    }
    return {};
}

void PushServer::accept(const httplib::Request& req, httplib::Response& res)
{
    const json body = json::parse(req.body, nullptr, false);
    std::unique_lock lock(mu_);
    // Unlike a poll, a held answer is recorded only after the release, so WaitForAnswers does not
    // see it before then.
    cv_.wait(lock, [this] { return !hold_; });
    Answer answer;
    answer.tokenUID = text(body, "tokenUID");
    answer.sessionID = text(body, "sessionID");
    answer.accepted = body.is_object() && body.value("accepted", false);
    answer.problem = body.is_object() ? check(body) : "not an object";
    answers_.push_back(answer);
    cv_.notify_all();
    // The scripted refusal replaces the reply's message, while the recorded answer keeps its own
    // problem. Either kind of refusal returns before drop, so the request stays pending and later
    // polls can list it again.
    const std::string refusal = !refusal_.empty() ? refusal_ : answer.problem;
    if (!refusal.empty()) {
        res.status = 500;
        res.set_content(json{{"message", refusal}}.dump(), "application/json");
        return;
    }
    // Answered: the request is no longer pending.
    drop(answer.sessionID);
    res.set_content("{}", "application/json");
}

}  // namespace app::testing
