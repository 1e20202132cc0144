#include "parseurl/otpurl_json.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "parseurl/rfc3339.h"

namespace parseurl {

namespace {

using Json = nlohmann::ordered_json;

std::string label(std::string_view path)
{
    return path.empty() ? std::string("ticket") : "ticket field \"" + std::string(path) + "\"";
}

// Numbers are shown as written so "6.0" or "-1" explain themselves.
std::string describe(const Json& v) { return v.is_number() ? v.dump() : std::string(v.type_name()); }

[[noreturn]] void wrongKind(const Json& v, std::string_view path, std::string_view expected)
{
    throw Json::type_error::create(302, label(path) + ": expected " + std::string(expected) + ", got " + describe(v),
                                   &v);
}

// A member that is absent or null leaves its field untouched, as the files
// written by earlier versions expect.
const Json* member(const Json& obj, const char* key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

std::string joinPath(std::string_view parent, const char* key)
{
    return parent.empty() ? std::string(key) : std::string(parent) + "." + key;
}

void readString(const Json& obj, std::string_view parent, const char* key, std::string& out)
{
    const Json* v = member(obj, key);
    if (v == nullptr) {
        return;
    }
    if (!v->is_string()) {
        wrongKind(*v, joinPath(parent, key), "a string");
    }
    out = v->get<std::string>();
}

// Only integer literals count: 6.0 or 1e3 is refused, as a fraction or an
// exponent has no place in these fields.
void readInt64(const Json& obj, std::string_view parent, const char* key, std::int64_t& out)
{
    const Json* v = member(obj, key);
    if (v == nullptr) {
        return;
    }
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            wrongKind(*v, joinPath(parent, key), "a signed 64-bit integer");
        }
        out = static_cast<std::int64_t>(u);
        return;
    }
    if (!v->is_number_integer()) {
        wrongKind(*v, joinPath(parent, key), "a signed 64-bit integer");
    }
    out = v->get<std::int64_t>();
}

void readUint64(const Json& obj, std::string_view parent, const char* key, std::uint64_t& out)
{
    const Json* v = member(obj, key);
    if (v == nullptr) {
        return;
    }
    if (v->is_number_unsigned()) {
        out = v->get<std::uint64_t>();
        return;
    }
    if (!v->is_number_integer() || v->get<std::int64_t>() < 0) {
        wrongKind(*v, joinPath(parent, key), "an unsigned 64-bit integer");
    }
    out = static_cast<std::uint64_t>(v->get<std::int64_t>());
}

void readTime(const Json& obj, std::string_view parent, const char* key, Time& out)
{
    const Json* v = member(obj, key);
    if (v == nullptr) {
        return;
    }
    const std::string path = joinPath(parent, key);
    if (!v->is_string()) {
        wrongKind(*v, path, "an RFC 3339 time string");
    }
    auto parsed = ParseRFC3339(v->get_ref<const std::string&>());
    if (!parsed) {
        throw Json::type_error::create(302, label(path) + ": " + parsed.error().Text(), v);
    }
    out = *parsed;
}

// Calls fill(object, path) for a nested record that is present and not null.
template <class Fill>
void readObject(const Json& obj, const char* key, Fill&& fill)
{
    const Json* v = member(obj, key);
    if (v == nullptr) {
        return;
    }
    if (!v->is_object()) {
        wrongKind(*v, key, "an object");
    }
    fill(*v, std::string_view(key));
}

// A time the text form cannot carry would make the whole file unreadable on
// the next start, so it fails the write instead.
std::string timeText(const Time& t, const Json& context)
{
    std::string text = FormatRFC3339(t);
    const auto back = ParseRFC3339(text);
    if (!back || *back != t) {
        throw Json::out_of_range::create(407, label("PAT.GenTime") + ": time " + text + " cannot be written as RFC 3339",
                                         &context);
    }
    return text;
}

}  // namespace

void to_json(Json& out, const OtpURL& t)
{
    // Built aside and moved in at the end: nlohmann also calls this from a
    // json constructor, and a throw there would leak whatever `out` held.
    Json j = Json::object();
    j["Type"] = t.Type;
    j["Issuer"] = t.Issuer;
    j["Account"] = t.Account;
    j["RawSecret"] = t.RawSecret;
    j["Algorithm"] = t.Algorithm;
    j["Digits"] = t.Digits;

    Json totp = Json::object();
    totp["Period"] = t.Totp.Period;
    j["Totp"] = std::move(totp);

    Json hotp = Json::object();
    hotp["Counter"] = t.Hotp.Counter;
    j["Hotp"] = std::move(hotp);

    Json at = Json::object();
    at["Address"] = t.AT.Address;
    at["Authkey"] = t.AT.Authkey;
    at["TypeAccount"] = t.AT.TypeAccount;
    at["TokenUID"] = t.AT.TokenUID;
    j["AT"] = std::move(at);

    Json pat = Json::object();
    pat["GenTime"] = timeText(t.PAT.GenTime, j);
    pat["State"] = static_cast<std::int64_t>(t.PAT.State);
    j["PAT"] = std::move(pat);
    out = std::move(j);
}

void from_json(const Json& j, OtpURL& t)
{
    if (j.is_null()) {
        return;
    }
    if (!j.is_object()) {
        wrongKind(j, "", "an object");
    }
    readString(j, "", "Type", t.Type);
    readString(j, "", "Issuer", t.Issuer);
    readString(j, "", "Account", t.Account);
    readString(j, "", "RawSecret", t.RawSecret);
    readString(j, "", "Algorithm", t.Algorithm);
    readInt64(j, "", "Digits", t.Digits);
    readObject(j, "Totp", [&](const Json& o, std::string_view p) { readInt64(o, p, "Period", t.Totp.Period); });
    readObject(j, "Hotp", [&](const Json& o, std::string_view p) { readUint64(o, p, "Counter", t.Hotp.Counter); });
    readObject(j, "AT", [&](const Json& o, std::string_view p) {
        readString(o, p, "Address", t.AT.Address);
        readString(o, p, "Authkey", t.AT.Authkey);
        readString(o, p, "TypeAccount", t.AT.TypeAccount);
        readString(o, p, "TokenUID", t.AT.TokenUID);
    });
    readObject(j, "PAT", [&](const Json& o, std::string_view p) {
        readTime(o, p, "GenTime", t.PAT.GenTime);
        std::int64_t state = t.PAT.State;
        readInt64(o, p, "State", state);
        t.PAT.State = static_cast<StateAuthToken>(state);
    });
}

}  // namespace parseurl
