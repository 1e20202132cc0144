#pragma once

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "client/request/answer.h"
#include "client/request/request.h"
#include "global/error.h"
#include "parseurl/otpurl.h"

namespace zorticket {

// The activation client: sends an activation link's request identifier to
// the server's "/register" and returns the account it answers with.
class ZorClient {
public:
    // Settings of the HTTP client each request builds afresh.
    client::HTTPClient Client;

    // The account's content map, completed with "type" and "address"; it
    // holds the account's secrets and wipes them as it goes.
    // Cancelling `stop` ends a pending request at once with an error that
    // Is(client::ErrCanceled()).
    global::Result<client::SecretMap> ZorClientRequest(const parseurl::ZorURL& link, std::stop_token stop) const;
};

// {"reqID":…,"pin":"","language":…}, compact.
std::string prepareBody(const parseurl::ZorURL& link, const std::string& language);

// Reads the answer: for status 200 the member named by the Otp kind's text
// (else the Push kind's, see parseurl::AccountKindText), decrypted with `key`
// when the link carried one, with "type" set to the member's name; for 500 the server's message; otherwise the status text.
// A 200 answer is read into wiping memory: without a key it holds the
// account's secrets in plain text.
global::Result<client::SecretMap> convertBody(std::string_view body, long statusCode, const std::string& status,
                                              const std::string& key);

// Opens "nonce.ciphertext.tag" (URL-safe Base64 each) with AES-GCM under the
// Base32 key text and parses the plaintext as a JSON object.
global::Result<client::SecretMap> decryprionContent(const std::string& key, std::string_view content);

// The key with "=" appended up to a multiple of eight characters.
std::string keyChecking(std::string_view key);

// The content key of an activation link as AES key bytes: at most 32 Base32
// characters ("len key more 32 symbols"), padded by keyChecking, decoding to
// 16, 24 or 32 bytes ("invalid AES key size N"); else the decoder's error.
// The caller wipes the bytes.
global::Result<std::vector<unsigned char>> linkKeyBytes(std::string_view key);

// Refuses a link whose key can never open an answer. The server counts an
// activation as used once it has answered, so this runs before "/register"
// is asked. A link without a key passes: its answer comes in plain text.
global::Status CheckLinkKey(std::string_view key);

}  // namespace zorticket
