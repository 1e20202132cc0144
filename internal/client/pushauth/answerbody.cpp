#include "client/pushauth/pushauth.h"

#include <array>
#include <cstdio>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "client/pushauth/localtime.h"
#include "client/request/base64.h"
#include "global/jsonout.h"
#include "global/wipe.h"

namespace pushauth {

namespace {

// A reference, so the account's key and the code are never copied.
const std::string& field(const AnswerData& data, const std::string& key)
{
    static const std::string kMissing;
    const auto it = data.find(key);
    return it == data.end() ? kMissing : it->second;
}

}  // namespace

std::string hmacString(std::string_view message, std::string_view authkey)
{
    // A non-null pointer even for an empty key: OpenSSL reads a null key as
    // "keep the previous key".
    static const unsigned char kNoKey = 0;
    const void* key = authkey.empty() ? static_cast<const void*>(&kNoKey) : authkey.data();
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int size = 0;
    HMAC(EVP_sha256(), key, static_cast<int>(authkey.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), mac.data(), &size);
    return client::Base64Encode(std::span<const unsigned char>(mac.data(), size));
}

std::string deviceTime(std::chrono::system_clock::time_point t)
{
    using namespace std::chrono;
    const auto seconds = floor<std::chrono::seconds>(t);
    const auto millis = duration_cast<milliseconds>(t - seconds).count();
    const LocalTime lt = localTime(system_clock::to_time_t(time_point_cast<system_clock::duration>(seconds)));
    const std::tm& local = lt.fields;
    const long offset = lt.offsetSeconds;
    const long absOffset = offset < 0 ? -offset : offset;
    std::array<char, 64> out{};
    std::snprintf(out.data(), out.size(), "%04d-%02d-%02d %02d:%02d:%02d,%03d%c%02ld:%02ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis), offset < 0 ? '-' : '+', absOffset / 3600, absOffset / 60 % 60);
    return out.data();
}

std::string prepareTrueAnswerBody(const AnswerData& data, const Clock& now)
{
    const std::string& tokenUID = field(data, "tokenUID");
    const std::string& totp = field(data, "totp");
    const std::string& sessionID = field(data, "sessionID");
    // The signed text and the body hold the one-time code: one buffer each,
    // wiped once used.
    std::string message;
    message.reserve(tokenUID.size() + sessionID.size() + totp.size() + 7);
    message.append(tokenUID).append(":").append(sessionID).append(":true:").append(totp);
    const std::string hmac = hmacString(message, field(data, "authkey"));
    global::Wipe(message);

    nlohmann::ordered_json body;
    body["tokenUID"] = tokenUID;
    body["accepted"] = true;
    body["valueotp"] = totp;
    body["sessionID"] = sessionID;
    body["hmac"] = hmac;
    body["deviceTime"] = deviceTime(now());
    std::string text = global::DumpJSON(body);
    global::Wipe(body["valueotp"].get_ref<std::string&>());
    return text;
}

std::string prepareFalseAnswerBody(const AnswerData& data)
{
    const std::string& tokenUID = field(data, "tokenUID");
    const std::string& sessionID = field(data, "sessionID");
    const std::string hmac = hmacString(tokenUID + ":" + sessionID + ":false", field(data, "authkey"));

    nlohmann::ordered_json body;
    body["tokenUID"] = tokenUID;
    body["accepted"] = false;
    body["sessionID"] = sessionID;
    body["hmac"] = hmac;
    return global::DumpJSON(body);
}

std::string choiseAnswer(const AnswerData& data, bool accepted, const Clock& now)
{
    return accepted ? prepareTrueAnswerBody(data, now) : prepareFalseAnswerBody(data);
}

}  // namespace pushauth
