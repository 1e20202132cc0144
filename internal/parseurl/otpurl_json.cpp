#include "parseurl/otpurl_json.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "parseurl/rfc3339.h"

namespace parseurl {

namespace {

std::string label(std::string_view path)
{
    return path.empty() ? std::string("ticket") : "ticket field \"" + std::string(path) + "\"";
}

// Numbers are shown as written so "6.0" or "-1" explain themselves.
template <class Json>
std::string describe(const Json& v)
{
    if (!v.is_number()) {
        return v.type_name();
    }
    const auto text = v.dump();
    return std::string(text.data(), text.size());
}

template <class Json>
[[noreturn]] void wrongKind(const Json& v, std::string_view path, std::string_view expected)
{
    throw Json::type_error::create(302, label(path) + ": expected " + std::string(expected) + ", got " + describe(v),
                                   &v);
}

// A member that is absent or null leaves its field untouched, as the files
// written by earlier versions expect.
template <class Json>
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

template <class Json>
void readString(const Json& obj, std::string_view parent, const char* key, std::string& out)
{
    const Json* v = member(obj, key);
    if (v == nullptr) {
        return;
    }
    if (!v->is_string()) {
        wrongKind(*v, joinPath(parent, key), "a string");
    }
    const auto& text = v->template get_ref<const typename Json::string_t&>();
    out.assign(text.data(), text.size());
}

// Only integer literals count: 6.0 or 1e3 is refused, as a fraction or an
// exponent has no place in these fields.
template <class Json>
void readInt64(const Json& obj, std::string_view parent, const char* key, std::int64_t& out)
{
    const Json* v = member(obj, key);
    if (v == nullptr) {
        return;
    }
    if (v->is_number_unsigned()) {
        const auto u = v->template get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            wrongKind(*v, joinPath(parent, key), "a signed 64-bit integer");
        }
        out = static_cast<std::int64_t>(u);
        return;
    }
    if (!v->is_number_integer()) {
        wrongKind(*v, joinPath(parent, key), "a signed 64-bit integer");
    }
    out = v->template get<std::int64_t>();
}

template <class Json>
void readUint64(const Json& obj, std::string_view parent, const char* key, std::uint64_t& out)
{
    const Json* v = member(obj, key);
    if (v == nullptr) {
        return;
    }
    if (v->is_number_unsigned()) {
        out = v->template get<std::uint64_t>();
        return;
    }
    if (!v->is_number_integer() || v->template get<std::int64_t>() < 0) {
        wrongKind(*v, joinPath(parent, key), "an unsigned 64-bit integer");
    }
    out = static_cast<std::uint64_t>(v->template get<std::int64_t>());
}

template <class Json>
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
    const auto& text = v->template get_ref<const typename Json::string_t&>();
    auto parsed = ParseRFC3339(std::string_view(text.data(), text.size()));
    if (!parsed) {
        throw Json::type_error::create(302, label(path) + ": " + parsed.error().Text(), v);
    }
    out = *parsed;
}

// Calls fill(object, path) for a nested record that is present and not null.
template <class Json, class Fill>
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

bool readsBackAs(const std::string& text, const Time& t)
{
    const auto back = ParseRFC3339(text);
    return back && *back == t;
}

// The instant is what counts, not the offset it is shown in. When the wall
// clock of the offset cannot be written (9999-12-31T23:59:59Z is past year
// 9999 anywhere east of UTC; an offset of a day or more has no ±hh:mm form),
// the same instant is written in UTC. An instant the text form cannot carry
// at all would make the whole file unreadable on the next start, so it fails
// the write instead.
template <class Json>
std::string timeText(const Time& t, const Json& context)
{
    std::string text = FormatRFC3339(t);
    if (readsBackAs(text, t)) {
        return text;
    }
    Time utc = t;
    utc.OffsetSeconds = 0;
    if (std::string inUTC = FormatRFC3339(utc); readsBackAs(inUTC, t)) {
        return inUTC;
    }
    throw Json::out_of_range::create(407, label("PAT.GenTime") + ": time " + text + " cannot be written as RFC 3339",
                                     &context);
}

template <class Json>
void write(Json& out, const OtpURL& t)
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

template <class Json>
void read(const Json& j, OtpURL& t)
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

}  // namespace

void to_json(nlohmann::ordered_json& j, const OtpURL& t) { write(j, t); }
void to_json(global::SecretJSON& j, const OtpURL& t) { write(j, t); }
void from_json(const nlohmann::ordered_json& j, OtpURL& t) { read(j, t); }
void from_json(const global::SecretJSON& j, OtpURL& t) { read(j, t); }

}  // namespace parseurl
