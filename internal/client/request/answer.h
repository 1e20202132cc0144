#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "global/error.h"
#include "global/secretjson.h"

namespace client {

// Server answers are handed up as generic JSON values: objects as maps from
// text to value, arrays as lists, and every number as a double.
using Value = nlohmann::json;
using Map = nlohmann::json::object_t;
using List = nlohmann::json::array_t;

// An answer object that holds an account's secrets (the activation answer
// and its decrypted content): every string, member and reader buffer lives
// in memory that is wiped when it is given back. Numbers are doubles too.
using SecretMap = global::SecretJSON::object_t;

// Reads the first JSON value of an answer body, which must be an object;
// anything after that value is ignored. Errors carry the reader's text; an
// answer nesting deeper than global::kMaxJSONDepth is refused before it is
// built.
global::Result<Map> ReadAnswer(std::string_view body);

// Parses a whole text as one JSON object; trailing content is an error. The
// same depth limit applies.
global::Result<Map> ParseObject(std::string_view text);

// ReadAnswer and ParseObject for content holding secrets: `wholeText` picks
// ParseObject's rule for trailing content. Same depth limit and errors, less
// the reader's "last read" token, which could be part of a secret.
global::Result<SecretMap> ReadSecretObject(std::span<const unsigned char> bytes, bool wholeText);
global::Result<SecretMap> ReadSecretObject(std::string_view text, bool wholeText);

// The error of an answer with a status the client does not take, or of an
// error answer the server sent: `text` as it is, wrapping ErrServerStatus()
// with `statusCode` as its Number().
global::Error StatusError(long statusCode, std::string text);

// The error of an error answer (status 500): its "message" text, or
// `fallback` when the answer carries no message text or an empty one; a
// StatusError with `statusCode`.
global::Error ServerError(const Map& answer, long statusCode, const std::string& fallback);

// The error answer's body read with ReadAnswer: the ServerError of what it
// holds, or the reader's error when it is no JSON object, both StatusErrors.
global::Error ServerErrorOf(std::string_view body, long statusCode, const std::string& fallback);

// The answer conversion shared by the clients that return a list: for
// status 200 the array under `key`, for 500 the server's message, and for
// any other status the status text alone (the body is not read); errors of
// statuses other than 200 are StatusErrors.
global::Result<List> ConvertListAnswer(std::string_view body, long statusCode, const std::string& status,
                                       std::string_view key);

// Drops the elements of a server's list that name a token ("tokenUID" as a
// text) which was not among the `asked` tokens of the request: a server
// answers only for the tokens it was sent, never for another server's
// account that happens to carry the same token UID. Elements naming no
// token stay, for the caller to judge as before.
void KeepAskedTokens(List& list, const std::vector<std::string>& asked);

}  // namespace client
