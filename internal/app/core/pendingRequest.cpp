#include "app/core/pendingRequest.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "client/pushauth/localtime.h"
#include "i18n/i18n.h"

namespace app {
namespace {

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z in seconds since 1970.
constexpr double kFirstSecond = -62135596800.0;
constexpr double kLastSecond = 253402300799.0;

const std::string* stringMember(const nlohmann::json& object, const char* name)
{
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

std::optional<std::int64_t> wholeSeconds(const nlohmann::json& object)
{
    const auto it = object.find("time");
    if (it == object.end() || !it->is_number()) {
        return std::nullopt;
    }
    if (it->is_number_integer()) {
        const double t = it->is_number_unsigned() ? static_cast<double>(it->get<std::uint64_t>())
                                                  : static_cast<double>(it->get<std::int64_t>());
        if (t < kFirstSecond || t > kLastSecond) {
            return std::nullopt;
        }
        return it->is_number_unsigned() ? static_cast<std::int64_t>(it->get<std::uint64_t>())
                                        : it->get<std::int64_t>();
    }
    const double t = std::floor(it->get<double>());
    if (!(t >= kFirstSecond && t <= kLastSecond)) {  // also NaN
        return std::nullopt;
    }
    return static_cast<std::int64_t>(t);
}

std::string twoDigits(int v)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", v);
    return text;
}

}  // namespace

std::optional<PendingRequest> readPendingRequest(const nlohmann::json& element)
{
    if (!element.is_object()) {
        return std::nullopt;
    }
    const std::string* tokenUID = stringMember(element, "tokenUID");
    const std::string* sessionID = stringMember(element, "sessionID");
    const std::string* metadata = stringMember(element, "metadata");
    const auto time = wholeSeconds(element);
    if (tokenUID == nullptr || sessionID == nullptr || metadata == nullptr || !time) {
        return std::nullopt;
    }
    return PendingRequest{*tokenUID, *sessionID, *metadata, *time};
}

std::optional<std::string> elementTokenUID(const nlohmann::json& element)
{
    if (!element.is_object()) {
        return std::nullopt;
    }
    if (const std::string* tokenUID = stringMember(element, "tokenUID")) {
        return *tokenUID;
    }
    return std::nullopt;
}

std::array<std::string, 4> requestDetails(const std::string& issuer, const PendingRequest& request,
                                          std::chrono::system_clock::time_point now)
{
    const std::tm today = pushauth::localTime(std::chrono::system_clock::to_time_t(now)).fields;
    const std::tm asked = pushauth::localTime(static_cast<std::time_t>(request.time)).fields;
    char year[16];
    std::snprintf(year, sizeof year, "%04d", today.tm_year + 1900);
    return {
        i18n::T("auth.for") + " " + issuer,
        request.metadata,
        i18n::T("auth.date") + " " + twoDigits(today.tm_mon + 1) + "." + twoDigits(today.tm_mday) + "." + year,
        i18n::T("auth.time") + " " + twoDigits(asked.tm_hour) + ":" + twoDigits(asked.tm_min),
    };
}

int authWaitSeconds(const parseurl::Time& genTime, std::chrono::system_clock::time_point now)
{
    if (genTime.IsZero()) {
        return 0;
    }
    using namespace std::chrono;
    const auto nowSeconds = floor<seconds>(now);
    const std::int64_t nowNanos = duration_cast<nanoseconds>(now - nowSeconds).count();
    // Whole seconds first: a GenTime up to year 9999 does not fit a
    // nanosecond count.
    const std::int64_t wholeUntil = (genTime.Seconds.time_since_epoch() - nowSeconds.time_since_epoch()).count();
    if (wholeUntil > INT_MAX) {
        return INT_MAX;
    }
    if (wholeUntil < -1) {
        return 0;
    }
    const std::int64_t nanosUntil = wholeUntil * 1'000'000'000 + genTime.Nanos - nowNanos;
    if (nanosUntil <= 0) {
        return 0;
    }
    // Halves away from zero.
    const std::int64_t rounded = (nanosUntil + 500'000'000) / 1'000'000'000;
    return rounded > INT_MAX ? INT_MAX : static_cast<int>(rounded);
}

}  // namespace app
