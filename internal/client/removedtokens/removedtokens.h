#pragma once

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "client/request/answer.h"
#include "client/request/request.h"
#include "global/error.h"

namespace removedtokens {

// The removed-tokens client: asks a server which of the given tokens it has
// withdrawn.
class RemovedTokens {
public:
    // Settings of the HTTP client each request builds afresh.
    client::HTTPClient Client;

    // Posts the token identifiers to "/getRemovedTokens" and returns the
    // server's "tokens" list, its elements unexamined, less those naming a
    // token that was not asked about (client::KeepAskedTokens). Cancelling
    // `stop` ends a pending request at once with an error that
    // Is(client::ErrCanceled()).
    global::Result<client::List> RemoveTokensRequest(const std::string& address,
                                                     const std::vector<std::string>& tokenUIDs,
                                                     std::stop_token stop = {}) const;
};

// {"tokenUIDs":[…]}, compact, in the given order.
std::string prepareRTbody(const std::vector<std::string>& tokenUIDs);

// Status 200: the "tokens" array; 500: the server's message; any other
// status: the status text.
global::Result<client::List> convertRTanswer(std::string_view body, long statusCode, const std::string& status);

}  // namespace removedtokens
