/*
 * Delivers the user's approval or refusal of a login request to the server named in the answer's
 * own data. The body is built and signed before the address is looked at, so a signing error wins
 * over a missing address, and neither reaches the network. After the post, the HTTP status alone
 * decides between success and an error.
 */
#include "client/pushauth/pushauth.h"

#include "client/request/answer.h"
#include "global/log.h"
#include "global/wipe.h"

namespace pushauth {

global::Status convertAnswerPushBody(std::string_view body, long statusCode, const std::string& status)
{
    if (statusCode == 200) {
        return {};
    }
    // A 404 gives "Server error, status: 404 Not Found"; for a 500 this text is only the fallback
    // when the JSON answer has no usable "message".
    const std::string statusError = "Server error, status: " + status;
    if (statusCode != 500) {
        return std::unexpected(client::StatusError(statusCode, statusError));
    }
    return std::unexpected(client::ServerErrorOf(body, statusCode, statusError));
}

global::Status PushAuthClient::UserAnswerRequest(const AnswerData& data, bool accepted, std::stop_token stop) const
{
    // The body carries the current one-time code; it is wiped once sent.
    auto signedBody = choiseAnswer(data, accepted, Now, Sign);
    if (!signedBody) {
        return std::unexpected(signedBody.error());
    }
    std::string body = std::move(*signedBody);
    const auto addressIt = data.find("address");
    if (addressIt == data.end() || addressIt->second.empty()) {
        global::Wipe(body);
        return global::Fail("address is empty");
    }
    client::Request request;
    request.URL = addressIt->second + "/acceptToken";
    request.Body = body;
    request.CloseConnection = true;
    // With any other status the receiver cuts the transfer after the headers, which is enough
    // because only a 500's body is read below.
    request.BodyStatuses = {500};
    request.Stop = std::move(stop);
    const auto response = Client.Do(request);
    global::Wipe(body);
    if (!response) {
        return std::unexpected(response.error());
    }
    auto converted = convertAnswerPushBody(response->Body, response->StatusCode, response->Status);
    if (!converted) {
        global::Log(converted.error().Text());
    }
    return converted;
}

}  // namespace pushauth
