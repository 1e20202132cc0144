/*
 * Activates an account from a link: it posts the link's request identifier to the server and
 * builds the account's content map from the answer. ZorClientRequest checks address and key, sends
 * the body from prepareBody and passes the response to convertBody, which picks the account member
 * and reads it as a plain object or decrypts it, depending on the key. The helpers add "type", and
 * ZorClientRequest adds "address" last.
 */
#include "client/zorticket/zorclient.h"

#include "global/jsonout.h"
#include "parseurl/accountKind.h"
#include "global/wipe.h"
#include "i18n/i18n.h"

namespace zorticket {

namespace {

global::Result<client::SecretMap> accountWithoutKey(global::SecretJSON&& account, const std::string& kind)
{
    if (!account.is_object()) {
        return global::Fail(i18n::T("zorticket.check_link"));
    }
    // Moves the members out of the JSON value instead of copying the secrets; the caller has no
    // further use for it.
    client::SecretMap content = std::move(account.get_ref<client::SecretMap&>());
    // Replaces any "type" the server sent, so the value is the member's name.
    content["type"] = kind;
    return content;
}

global::Result<client::SecretMap> accountWithKey(const global::SecretJSON& account, const std::string& kind,
                                                 const std::string& key)
{
    // With a key in the link the member must be a string; a plain object is refused rather than
    // accepted undecrypted.
    if (!account.is_string()) {
        return global::Fail("the activation answer's \"" + kind + "\" is not encrypted text");
    }
    const auto& sealed = account.get_ref<const global::SecretString&>();
    auto content = decryprionContent(key, std::string_view(sealed.data(), sealed.size()));
    if (!content) {
        return content;
    }
    (*content)["type"] = kind;
    return content;
}

}  // namespace

std::string prepareBody(const parseurl::ZorURL& link, const std::string& language)
{
    nlohmann::ordered_json body;
    body["reqID"] = link.ReqID;
    body["pin"] = "";
    body["language"] = language;
    return global::DumpJSON(body);
}

global::Result<client::SecretMap> convertBody(std::string_view body, long statusCode, const std::string& status,
                                              const std::string& key)
{
    if (statusCode == 500) {
        return std::unexpected(client::ServerErrorOf(body, statusCode, status));
    }
    if (statusCode != 200) {
        return std::unexpected(client::StatusError(statusCode, status));
    }
    auto answer = client::ReadSecretObject(body, false);
    if (!answer) {
        return answer;
    }
    // The first member found decides: when the Otp one is present but cannot be read, its error is
    // returned and the Push one is not tried.
    for (const auto kind : {parseurl::AccountKind::Otp, parseurl::AccountKind::Push}) {
        const std::string kindText(parseurl::AccountKindText(kind));
        const auto it = answer->find(kindText.c_str());
        if (it == answer->end()) {
            continue;
        }
        // Moving out of the answer is fine here because the function returns at once.
        if (key.empty()) {
            return accountWithoutKey(std::move(it->second), kindText);
        }
        return accountWithKey(it->second, kindText, key);
    }
    return global::Fail("the activation answer holds no account");
}

global::Result<client::SecretMap> ZorClient::ZorClientRequest(const parseurl::ZorURL& link, std::stop_token stop) const
{
    const std::string body = prepareBody(link, i18n::Current());
    if (link.Address.empty()) {
        return global::Fail("address is empty");
    }
    // Must stay ahead of the request: the server counts the activation as used once it answers, so
    // a bad key found later would cost the user the link.
    if (auto usable = CheckLinkKey(link.Key); !usable) {
        return std::unexpected(usable.error());
    }
    client::Request request;
    request.URL = link.Address + "/register";
    request.Body = body;
    request.Stop = std::move(stop);
    auto response = Client.Do(request);
    if (!response) {
        return std::unexpected(response.error());
    }
    // The key has already passed CheckLinkKey, so what can still fail here is the answer itself.
    auto content = convertBody(response->Body, response->StatusCode, response->Status, link.Key);
    // Without a key the answer holds the account's secret in plain text.
    global::Wipe(response->Body);
    if (!content) {
        return content;
    }
    (*content)["address"] = link.Address;
    return content;
}

}  // namespace zorticket
