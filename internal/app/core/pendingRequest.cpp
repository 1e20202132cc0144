/*
 * Checks one element of a push server's JSON list, formats an accepted request as display rows,
 * and works out how many seconds a login must wait. An element yields a request only if all four
 * members pass their checks; its token UID can also be read alone, so an otherwise malformed
 * element can still be matched to a ticket. Texts stay raw in the request and are made into single
 * lines only when the rows are built. The wait is computed separately, from a ticket's stored time
 * and period.
 */
#include "app/core/pendingRequest.h"

#include <algorithm>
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

// The pointer refers into `object`, so it is good only while that JSON value lives unchanged; null
// stands for a missing member or one that is not a string.
const std::string* stringMember(const nlohmann::json& object, const char* name)
{
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// Integers are range-checked as doubles before any conversion to int64, so an unsigned value above
// the int64 maximum is refused instead of wrapping to a negative time. Both bounds are small
// enough for a double to hold exactly.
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
    // Floor, not truncation, also moves times before 1970 towards the past: -1.5 becomes -2. The
    // range check must precede the cast, which is undefined for a double outside int64.
    const double t = std::floor(it->get<double>());
    if (!(t >= kFirstSecond && t <= kLastSecond)) {  // also NaN
        return std::nullopt;
    }
    return static_cast<std::int64_t>(t);
}

struct CodePoint {
    char32_t value = 0;
    std::size_t bytes = 0;  // 0: not a well-formed UTF-8 sequence
};

// The character that starts at `at`.
CodePoint nextCodePoint(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    std::size_t bytes = 0;
    char32_t value = 0;
    // 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only start overlong forms, and
    // leads above 0xF4 would pass U+10FFFF; all of these fall through to the empty result.
    if (lead < 0x80) {
        return {lead, 1};
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        bytes = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        bytes = 3, value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        bytes = 4, value = lead & 0x07;
    } else {
        return {};
    }
    // Must come before the loop, which would otherwise read past the end of a text cut off inside
    // a character.
    if (at + bytes > text.size()) {
        return {};
    }
    for (std::size_t k = 1; k < bytes; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            return {};
        }
        // Each continuation byte adds six bits: E2 80 A6 goes 0x2, 0x80, 0x2026.
        value = (value << 6) | (byte(k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kLeast[bytes] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        return {};
    }
    return {value, bytes};
}

// Characters that break a line or steer how the text around them runs,
// instead of showing as themselves.
bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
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

std::string oneLine(std::string_view text, std::size_t maxChars)
{
    std::string out;
    out.reserve(std::min(text.size(), 4 * maxChars));
    std::size_t chars = 0;
    std::size_t cutAt = 0;  // the size of `out` before its last character that still fits with "…"
    std::size_t i = 0;
    while (i < text.size()) {
        const CodePoint c = nextCodePoint(text, i);
        // Remembers where to cut before it is known whether a cut is needed. With maxChars 3,
        // "abc" stays whole, while "abcd" is cut back to "ab" at its fourth character and becomes
        // "ab…".
        if (chars + 1 == maxChars) {
            cutAt = out.size();
        }
        if (++chars > maxChars) {
            out.resize(cutAt);
            out += "\u2026";
            return out;
        }
        if (c.bytes == 0) {
            out += "\uFFFD";  // not UTF-8: shown as the replacement mark
        } else if (isControl(c.value)) {
            out += ' ';
        } else {
            out.append(text.substr(i, c.bytes));
        }
        // A malformed sequence uses up one byte only, so the loop always advances and a valid
        // character right after a stray byte still shows.
        i += c.bytes == 0 ? 1 : c.bytes;
    }
    return out;
}

std::array<std::string, 5> requestDetails(const std::string& issuer, const std::string& host,
                                          const PendingRequest& request)
{
    const std::tm asked = pushauth::localTime(static_cast<std::time_t>(request.time)).fields;
    char year[16];
    std::snprintf(year, sizeof year, "%04d", asked.tm_year + 1900);
    const std::string month = twoDigits(asked.tm_mon + 1);
    const std::string day = twoDigits(asked.tm_mday);
    // English writes the month first, Russian the day.
    const std::string date = i18n::Current() == "en" ? month + "." + day + "." + year : day + "." + month + "." + year;
    return {
        i18n::T("auth.for") + " " + issuer,
        i18n::T("auth.server") + " " + oneLine(host, kDescriptionChars),
        oneLine(request.metadata, kDescriptionChars),
        i18n::T("auth.date") + " " + date,
        i18n::T("auth.time") + " " + twoDigits(asked.tm_hour) + ":" + twoDigits(asked.tm_min),
    };
}

int authWaitSeconds(const parseurl::Time& genTime, std::int64_t period, std::chrono::system_clock::time_point now)
{
    if (genTime.IsZero() || period <= 0) {
        return 0;
    }
    // The result is an int, so a longer period is capped here before it serves as the upper limit.
    const int step = period > INT_MAX ? INT_MAX : static_cast<int>(period);
    using namespace std::chrono;
    const auto nowSeconds = floor<seconds>(now);
    const std::int64_t nowNanos = duration_cast<nanoseconds>(now - nowSeconds).count();
    // Whole seconds first: a GenTime up to year 9999 does not fit a
    // nanosecond count.
    const std::int64_t wholeUntil = (genTime.Seconds.time_since_epoch() - nowSeconds.time_since_epoch()).count();
    if (wholeUntil > step) {
        return step;
    }
    if (wholeUntil < -1) {
        return 0;
    }
    // The early returns above keep wholeUntil between -1 and INT_MAX, so the product stays near
    // 2.1e18 at most and fits int64. With 29.6 s left the result is 30, with 29.4 s it is 29.
    const std::int64_t nanosUntil = wholeUntil * 1'000'000'000 + genTime.Nanos - nowNanos;
    if (nanosUntil <= 0) {
        return 0;
    }
    // Halves away from zero.
    const std::int64_t rounded = (nanosUntil + 500'000'000) / 1'000'000'000;
    // Rounding can pass the limit: 30.7 s left with a period of 30 rounds to 31 and is returned as
    // 30.
    return rounded > step ? step : static_cast<int>(rounded);
}

}  // namespace app
