#pragma once

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "client/request/answer.h"
#include "client/request/request.h"
#include "global/error.h"

namespace updatetokens {

// What one question to a push server gives: the address it was asked with
// (empty only when that address was empty), and the pending login requests
// or the error.
struct Reply {
    std::string Address;
    global::Result<client::List> Requests;
};

// The pending-push client: asks a push server which of the given tokens have
// a login request waiting for the user.
class UpdateTokenClient {
public:
    // Settings of the HTTP client each request builds afresh.
    client::HTTPClient Client;

    // Posts the token identifiers to "/updateTokens". The list elements are
    // handed up unexamined, less those naming a token that was not asked
    // about (client::KeepAskedTokens). Cancelling `stop` ends a pending
    // request at once with an error that Is(client::ErrCanceled()).
    Reply UpdateTokensRequest(const std::string& address, const std::vector<std::string>& tokenUIDs,
                              std::stop_token stop = {}) const;
};

// {"availableTokens":[…]}, compact, in the given order.
std::string preparePushBody(const std::vector<std::string>& tokenUIDs);

// Status 200: the "availableTokens" array; 500: the server's message; any
// other status: the status text.
global::Result<client::List> convertPushBody(std::string_view body, long statusCode, const std::string& status);

}  // namespace updatetokens
