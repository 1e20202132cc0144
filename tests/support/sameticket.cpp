#include "tests/support/sameticket.h"

#include <cstddef>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "parseurl/otpurl_json.h"

namespace testsupport {

namespace {

using Json = nlohmann::ordered_json;

// Stands in for any member's initial value.
struct AnyValue {
    template <class T>
    operator T() const;  // never defined: only asked whether it would compile
};

// How many members the aggregate T has: the most initial values its braces
// take.
template <class T, class... Values>
constexpr std::size_t memberCount()
{
    if constexpr (requires { T{Values{}..., AnyValue{}}; }) {
        return memberCount<T, Values..., AnyValue>();
    } else {
        return sizeof...(Values);
    }
}

// Adds a line to `missing` when the record of `path` has more members than
// its JSON object has keys.
template <class T>
void countMembers(std::string& missing, const std::string& path, const Json& object)
{
    constexpr std::size_t members = memberCount<T>();
    if (!object.is_object() || object.size() != members) {
        missing += "\n  " + path + ": " + std::to_string(members) + " members, but its JSON form has " +
                   (object.is_object() ? std::to_string(object.size()) + " keys" : std::string("no object"));
    }
}

// Every record of the ticket written as an object of its own has a key per
// member: a new field that to_json does not write shows here.
std::string unwrittenFields(const Json& ticket)
{
    std::string missing;
    countMembers<parseurl::OtpURL>(missing, "ticket", ticket);
    countMembers<parseurl::Totp>(missing, "Totp", ticket.value("Totp", Json()));
    countMembers<parseurl::Hotp>(missing, "Hotp", ticket.value("Hotp", Json()));
    countMembers<parseurl::AccountTicket>(missing, "AT", ticket.value("AT", Json()));
    countMembers<parseurl::PushAuthTicket>(missing, "PAT", ticket.value("PAT", Json()));
    return missing;
}

// Adds "path: got X, want Y" to `diff` for each leaf where the two differ.
void compare(std::string& diff, const std::string& path, const Json& got, const Json& want)
{
    if (got.is_object() && want.is_object()) {
        for (const auto& [key, value] : want.items()) {
            const std::string at = path.empty() ? key : path + "." + key;
            compare(diff, at, got.contains(key) ? got.at(key) : Json(), value);
        }
        for (const auto& [key, value] : got.items()) {
            if (!want.contains(key)) {
                compare(diff, path.empty() ? key : path + "." + key, value, Json());
            }
        }
        return;
    }
    if (got != want) {
        diff += "\n  " + path + ": got " + got.dump() + ", want " + want.dump();
    }
}

// The ticket's JSON form, or the reason it has none.
std::pair<Json, std::string> jsonOf(const parseurl::OtpURL& t)
{
    try {
        Json j;
        to_json(j, t);
        return {std::move(j), {}};
    } catch (const nlohmann::json::exception& e) {
        return {Json(), e.what()};
    }
}

}  // namespace

::testing::AssertionResult SameTicket(const parseurl::OtpURL& got, const parseurl::OtpURL& want)
{
    const auto [gotJson, gotError] = jsonOf(got);
    const auto [wantJson, wantError] = jsonOf(want);
    if (!gotError.empty() || !wantError.empty()) {
        return ::testing::AssertionFailure() << "a ticket cannot be written to compare it: "
                                             << (gotError.empty() ? wantError : gotError);
    }
    if (const std::string missing = unwrittenFields(wantJson); !missing.empty()) {
        return ::testing::AssertionFailure() << "the JSON form leaves fields out, so they cannot be compared:"
                                             << missing;
    }
    std::string diff;
    compare(diff, "", gotJson, wantJson);
    if (diff.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the tickets differ:" << diff;
}

}  // namespace testsupport
