/*
 * Asks one server which tokens it has withdrawn, in three steps: the identifiers become a JSON
 * body, the body is posted, and the answer becomes a list. The same identifiers are used again at
 * the end to filter that list.
 */
#include "client/removedtokens/removedtokens.h"

#include "global/jsonout.h"

namespace removedtokens {

std::string prepareRTbody(const std::vector<std::string>& tokenUIDs)
{
    nlohmann::ordered_json body;
    // An empty vector still gives a valid body, {"tokenUIDs":[]}, and is posted like any other.
    body["tokenUIDs"] = tokenUIDs;
    return global::DumpJSON(body);
}

global::Result<client::List> convertRTanswer(std::string_view body, long statusCode, const std::string& status)
{
    // A 200 without a "tokens" array is an error, so callers can tell it from an empty list.
    return client::ConvertListAnswer(body, statusCode, status, "tokens");
}

global::Result<client::List> RemovedTokens::RemoveTokensRequest(const std::string& address,
                                                                const std::vector<std::string>& tokenUIDs,
                                                                std::stop_token stop) const
{
    const std::string body = prepareRTbody(tokenUIDs);
    if (address.empty()) {
        return global::Fail("empty address");
    }
    client::Request request;
    request.URL = address + "/getRemovedTokens";
    request.Body = body;
    request.Stop = std::move(stop);
    const auto response = Client.Do(request);
    if (!response) {
        return std::unexpected(response.error());
    }
    auto removed = convertRTanswer(response->Body, response->StatusCode, response->Status);
    // Only a successful result holds a list to filter. Having asked for "a", an answer naming "a"
    // and "b" keeps just "a".
    if (removed) {
        client::KeepAskedTokens(*removed, tokenUIDs);
    }
    return removed;
}

}  // namespace removedtokens
