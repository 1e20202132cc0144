/*
 * Builds the JSON body that accepts or refuses a push request. Either way the identifying fields
 * are joined with colons, the signer passed in signs that text with the account's key, and the
 * signature goes into the body beside the fields. A signer's error is returned before any body is
 * built.
 */
#include "client/pushauth/pushauth.h"

#include <array>
#include <climits>

#include <nlohmann/json.hpp>

#include "client/request/base64.h"
#include "global/cryptoapi.h"
#include "global/jsonout.h"
#include "global/wipe.h"

namespace pushauth {

namespace {

// A reference, so the account's key and the code are never copied.
const std::string& field(const AnswerData& data, const std::string& key)
{
    // Static, so the reference returned for a missing key stays valid; the caller sees an empty
    // text, not an error.
    static const std::string kMissing;
    const auto it = data.find(key);
    return it == data.end() ? kMissing : it->second;
}

}  // namespace

global::Result<std::string> hmacString(std::string_view message, std::string_view authkey)
{
    // A non-null pointer even for an empty key: OpenSSL reads a null key as
    // "keep the previous key".
    static const unsigned char kNoKey = 0;
    // The library must be loaded before its function table is used below.
    if (auto loaded = global::LoadCrypto(); !loaded) {
        return std::unexpected(loaded.error());
    }
    // The key's length is passed as an int, so a longer one would be changed by the cast.
    if (authkey.size() > static_cast<std::size_t>(INT_MAX)) {
        return global::Fail("hmac: the key is too long");
    }
    const global::CryptoApi& crypto = global::Crypto();
    const void* key = authkey.empty() ? static_cast<const void*>(&kNoKey) : authkey.data();
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int size = 0;
    if (crypto.hmac(crypto.sha256(), key, static_cast<int>(authkey.size()),
                    reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac.data(),
                    &size) == nullptr ||
        size == 0) {
        return global::Fail("hmac: libcrypto could not sign the answer");
    }
    // Only the first size bytes are the signature, 32 for SHA-256; the buffer has room for the
    // largest digest.
    return client::Base64Encode(std::span<const unsigned char>(mac.data(), size));
}

global::Result<std::string> prepareTrueAnswerBody(const AnswerData& data, const Clock& now, const Signer& sign)
{
    const std::string& tokenUID = field(data, "tokenUID");
    const std::string& totp = field(data, "totp");
    const std::string& sessionID = field(data, "sessionID");
    // The signed text and the body hold the one-time code: one buffer each,
    // wiped once used.
    std::string message;
    // The 7 is one ":" plus the six characters of ":true:". With T1, S9 and 123456 the text is
    // "T1:S9:true:123456", 2 + 2 + 6 + 7 = 17 characters. Reserving it all keeps the appends from
    // reallocating and leaving an unwiped piece of the code behind.
    message.reserve(tokenUID.size() + sessionID.size() + totp.size() + 7);
    message.append(tokenUID).append(":").append(sessionID).append(":true:").append(totp);
    const auto hmac = sign(message, field(data, "authkey"));
    // Wiped before the result is looked at, so a failed signing clears it too.
    global::Wipe(message);
    if (!hmac) {
        return std::unexpected(hmac.error());
    }

    // The ordered type writes the keys in the order they are set here.
    nlohmann::ordered_json body;
    body["tokenUID"] = tokenUID;
    body["accepted"] = true;
    body["valueotp"] = totp;
    body["sessionID"] = sessionID;
    body["hmac"] = *hmac;
    body["deviceTime"] = deviceTime(now());
    std::string text = global::DumpJSON(body);
    // The body holds its own copy of the code; get_ref reaches that string itself, and it can go
    // only after the dump has read it.
    global::Wipe(body["valueotp"].get_ref<std::string&>());
    return text;
}

global::Result<std::string> prepareFalseAnswerBody(const AnswerData& data, const Signer& sign)
{
    const std::string& tokenUID = field(data, "tokenUID");
    const std::string& sessionID = field(data, "sessionID");
    // A refusal signs "T1:S9:false" and carries no one-time code, so nothing is wiped here.
    const auto hmac = sign(tokenUID + ":" + sessionID + ":false", field(data, "authkey"));
    if (!hmac) {
        return std::unexpected(hmac.error());
    }

    nlohmann::ordered_json body;
    body["tokenUID"] = tokenUID;
    body["accepted"] = false;
    body["sessionID"] = sessionID;
    body["hmac"] = *hmac;
    return global::DumpJSON(body);
}

global::Result<std::string> choiseAnswer(const AnswerData& data, bool accepted, const Clock& now,
                                         const Signer& sign)
{
    return accepted ? prepareTrueAnswerBody(data, now, sign) : prepareFalseAnswerBody(data, sign);
}

}  // namespace pushauth
