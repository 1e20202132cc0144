#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "parseurl/otpurl.h"

namespace app {

// One pending login request as a push server lists it.
struct PendingRequest {
    std::string tokenUID;
    std::string sessionID;
    std::string metadata;
    std::int64_t time = 0;  // whole seconds since 1970-01-01 UTC
};

// The request in one element of a server's list; nothing for an element
// that is not an object with the strings "tokenUID", "sessionID" and
// "metadata" and a number "time". A fraction of "time" is dropped (towards
// the past); a time outside the years 1 to 9999 is refused, since no clock
// shows it.
std::optional<PendingRequest> readPendingRequest(const nlohmann::json& element);

// The "tokenUID" text of an element that is an object with such a string.
std::optional<std::string> elementTokenUID(const nlohmann::json& element);

// How many characters of a server's description a login window shows.
inline constexpr std::size_t kDescriptionChars = 200;

// `text` as one line of plain text: every control character (also line and
// paragraph separators and the marks that reorder text) becomes a blank, and
// a text longer than `maxChars` characters is cut to end in "…" within that
// many. A server's text can thus neither start a row of its own nor run on
// without end.
std::string oneLine(std::string_view text, std::size_t maxChars);

// The five rows of a login request's details: who asks ("For" and the
// issuer), the server's host, the server's description as one line, the
// date of the request in the order the current language writes dates and
// its time as hours:minutes, both in the local zone, each after its label
// in the current language.
std::array<std::string, 5> requestDetails(const std::string& issuer, const std::string& host,
                                          const PendingRequest& request);

// Whole seconds from `now` until `genTime`, halves rounded away from zero;
// 0 when it is not set or not in the future. Never more than one time step
// (`period` seconds; none for a period of 0 or less), whatever the file or
// a clock set back says: only a code of the current step can have been sent.
int authWaitSeconds(const parseurl::Time& genTime, std::int64_t period, std::chrono::system_clock::time_point now);

}  // namespace app
