#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <stop_token>
#include <string>
#include <string_view>

#include "client/request/request.h"
#include "global/error.h"

namespace pushauth {

// The answer to one login request: "tokenUID", "sessionID", "address",
// "authkey" and, for an approval, "totp". A missing key reads as "".
using AnswerData = std::map<std::string, std::string>;

using Clock = std::function<std::chrono::system_clock::time_point()>;

// Signs `message` with the account's key: the "hmac" of an answer.
using Signer = std::function<global::Result<std::string>(std::string_view message, std::string_view authkey)>;

// Standard Base64 of HMAC-SHA256 over `message`, keyed with the bytes of the
// key text as they are. An error when libcrypto cannot be loaded or refuses.
global::Result<std::string> hmacString(std::string_view message, std::string_view authkey);

// The push-answer client: tells the server that the user approved or
// declined a login request, signed with the account's key.
class PushAuthClient {
public:
    // Settings of the HTTP client each request builds afresh.
    client::HTTPClient Client;
    // The clock behind "deviceTime".
    Clock Now = [] { return std::chrono::system_clock::now(); };
    // What signs the answer.
    Signer Sign = hmacString;

    // Posts the signed answer to "/acceptToken"; an answer that cannot be
    // signed is not sent at all. A server's refusal is
    // logged before it is returned; transport failures are not. Cancelling
    // `stop` ends a pending request at once with an error that
    // Is(client::ErrCanceled()).
    global::Status UserAnswerRequest(const AnswerData& data, bool accepted, std::stop_token stop = {}) const;
};

// The approval body when `accepted`, else the decline body; the signer's
// error when it cannot sign, never a body without its "hmac".
global::Result<std::string> choiseAnswer(const AnswerData& data, bool accepted, const Clock& now,
                                         const Signer& sign = hmacString);

// {"tokenUID","accepted":true,"valueotp","sessionID","hmac","deviceTime"}.
global::Result<std::string> prepareTrueAnswerBody(const AnswerData& data, const Clock& now,
                                                  const Signer& sign = hmacString);

// {"tokenUID","accepted":false,"sessionID","hmac"}.
global::Result<std::string> prepareFalseAnswerBody(const AnswerData& data, const Signer& sign = hmacString);

// "2006-01-02 15:04:05,000-07:00" in the local zone; the milliseconds are
// cut, not rounded.
std::string deviceTime(std::chrono::system_clock::time_point t);

// Status 200 is success (the body is not read); 500 gives the server's
// message; any other status "Server error, status: " and the status text.
// Both are client::StatusErrors carrying the status.
global::Status convertAnswerPushBody(std::string_view body, long statusCode, const std::string& status);

}  // namespace pushauth
