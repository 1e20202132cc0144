/*
 * Asks a push server about a set of token identifiers. UpdateTokensRequest serializes them with
 * preparePushBody, posts them through the HTTP client, has convertPushBody turn the response into
 * a list and drops entries that name other tokens. An empty address, a failed request and a bad
 * answer all come back as the error inside the Reply.
 */
#include "client/updatetokens/updatetokens.h"

#include "global/jsonout.h"

namespace updatetokens {

std::string preparePushBody(const std::vector<std::string>& tokenUIDs)
{
    nlohmann::ordered_json body;
    body["availableTokens"] = tokenUIDs;
    return global::DumpJSON(body);
}

global::Result<client::List> convertPushBody(std::string_view body, long statusCode, const std::string& status)
{
    return client::ConvertListAnswer(body, statusCode, status, "availableTokens");
}

Reply UpdateTokenClient::UpdateTokensRequest(const std::string& address,
                                             const std::vector<std::string>& tokenUIDs, std::stop_token stop) const
{
    if (address.empty()) {
        return Reply{"", global::Fail("address is empty")};
    }
    const std::string body = preparePushBody(tokenUIDs);
    client::Request request;
    request.URL = address + "/updateTokens";
    request.Body = body;
    request.Stop = std::move(stop);
    const auto response = Client.Do(request);
    if (!response) {
        return Reply{address, std::unexpected(response.error())};
    }
    auto requests = convertPushBody(response->Body, response->StatusCode, response->Status);
    // Only a list can be filtered; an error goes into the Reply as it is.
    if (requests) {
        client::KeepAskedTokens(*requests, tokenUIDs);
    }
    return Reply{address, std::move(requests)};
}

}  // namespace updatetokens
