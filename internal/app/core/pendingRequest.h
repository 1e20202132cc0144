#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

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

// The four rows of a login request's details: who asks ("For" and the
// issuer), the server's description, the date of `now` as month.day.year
// and the request's time as hours:minutes, both in the local zone, each
// after its label in the current language.
std::array<std::string, 4> requestDetails(const std::string& issuer, const PendingRequest& request,
                                          std::chrono::system_clock::time_point now);

// Whole seconds from `now` until `genTime`, halves rounded away from zero;
// 0 when it is not set or not in the future. Capped at the largest int.
int authWaitSeconds(const parseurl::Time& genTime, std::chrono::system_clock::time_point now);

}  // namespace app
