/*
 * Fills an OtpURL from a stream of JSON events without building a document tree. After Start()
 * binds the ticket, Key() picks a field from a table and resets it, the following Value() stores
 * into it or opens a nested record, and End() closes a container. The current record, the awaited
 * field and a skip depth carry the position between calls. A bad value does not stop the reading:
 * its error is kept per field until Finish() reports one.
 */
#include "parseurl/otpurl_reader.h"

#include <bit>
#include <limits>

#include "global/wipe.h"
#include "parseurl/rfc3339.h"

namespace parseurl {

namespace {

using global::JSONValue;
using Field = OtpURLReader::Field;

enum class Form : unsigned char { Text, Int64, Uint64, Time, Record };

struct FieldInfo {
    std::string_view key;
    std::string_view path;  // as error texts name it
    Form form;
    Field record;  // the record it belongs to, or kNone at the top
};

// Indexed by Field, so the rows must stand in the order of that enum. The members of a record must
// also follow it directly, because reset() walks them as one run. A new Text or Int64 row needs
// its case in textField() or int64Field(), whose null result is not checked by the callers.
constexpr std::array<FieldInfo, OtpURLReader::kFields> kInfo{{
    {"Type", "Type", Form::Text, OtpURLReader::kNone},
    {"Issuer", "Issuer", Form::Text, OtpURLReader::kNone},
    {"Account", "Account", Form::Text, OtpURLReader::kNone},
    {"RawSecret", "RawSecret", Form::Text, OtpURLReader::kNone},
    {"Algorithm", "Algorithm", Form::Text, OtpURLReader::kNone},
    {"Digits", "Digits", Form::Int64, OtpURLReader::kNone},
    {"Totp", "Totp", Form::Record, OtpURLReader::kNone},
    {"Period", "Totp.Period", Form::Int64, OtpURLReader::Totp},
    {"Hotp", "Hotp", Form::Record, OtpURLReader::kNone},
    {"Counter", "Hotp.Counter", Form::Uint64, OtpURLReader::Hotp},
    {"AT", "AT", Form::Record, OtpURLReader::kNone},
    {"Address", "AT.Address", Form::Text, OtpURLReader::AT},
    {"Authkey", "AT.Authkey", Form::Text, OtpURLReader::AT},
    {"TypeAccount", "AT.TypeAccount", Form::Text, OtpURLReader::AT},
    {"TokenUID", "AT.TokenUID", Form::Text, OtpURLReader::AT},
    {"PAT", "PAT", Form::Record, OtpURLReader::kNone},
    {"GenTime", "PAT.GenTime", Form::Time, OtpURLReader::PAT},
    {"State", "PAT.State", Form::Int64, OtpURLReader::PAT},
}};

std::string* textField(OtpURL& t, Field f)
{
    switch (f) {
    case OtpURLReader::Type: return &t.Type;
    case OtpURLReader::Issuer: return &t.Issuer;
    case OtpURLReader::Account: return &t.Account;
    case OtpURLReader::RawSecret: return &t.RawSecret;
    case OtpURLReader::Algorithm: return &t.Algorithm;
    case OtpURLReader::ATAddress: return &t.AT.Address;
    case OtpURLReader::ATAuthkey: return &t.AT.Authkey;
    case OtpURLReader::ATTypeAccount: return &t.AT.TypeAccount;
    case OtpURLReader::ATTokenUID: return &t.AT.TokenUID;
    default: return nullptr;
    }
}

std::int64_t* int64Field(OtpURL& t, Field f)
{
    switch (f) {
    case OtpURLReader::Digits: return &t.Digits;
    case OtpURLReader::TotpPeriod: return &t.Totp.Period;
    default: return nullptr;
    }
}

std::string label(Field f) { return "ticket field \"" + std::string(kInfo[f].path) + "\""; }

constexpr auto kInt64Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

}  // namespace

void OtpURLReader::Start(OtpURL& ticket)
{
    t_ = &ticket;
    pending_ = kNone;
    record_ = kNone;
    // "State" is the last row, so the search for the first key wraps round and begins at "Type".
    last_ = PATState;
    skip_ = 0;
    // Each pass clears the lowest set bit: with errors for fields 1 and 5, failed_ goes 34, 32, 0.
    for (; failed_ != 0; failed_ &= failed_ - 1) {
        errors_[std::countr_zero(failed_)].clear();
    }
}

void OtpURLReader::Key(std::string_view key)
{
    if (skip_ != 0) {
        return;
    }
    pending_ = kNone;
    // Keys mostly come in field order, as to_json writes them, so the
    // search starts after the field of the last key.
    for (std::size_t n = 0, i = last_ + 1; n < kFields; ++n, ++i) {
        if (i == kFields) {
            i = 0;
        }
        // The record must match as well as the name, so a "Type" inside "PAT" is not taken for the
        // ticket's own. With no match pending_ stays kNone and the value is dropped.
        if (kInfo[i].record == record_ && kInfo[i].key == key) {
            pending_ = last_ = static_cast<Field>(i);
            // The last of two equal keys counts: the earlier value goes.
            reset(pending_);
            return;
        }
    }
}

void OtpURLReader::Value(const JSONValue& v)
{
    if (skip_ != 0) {
        // Counts the open containers below the skipped one. For an unknown key holding [1, {"a":
        // 2}], skip_ goes to 1 at the array and 2 at the object, then back to 0 over two End()
        // calls.
        skip_ += v.IsContainer() ? 1 : 0;
        return;
    }
    const Field f = pending_;
    pending_ = kNone;
    // A null stores nothing, but Key() has already reset the field, so the zero value remains.
    if (f != kNone && v.kind != JSONValue::Kind::Null) {
        read(f, v);
    }
    if (f != kNone && kInfo[f].form == Form::Record && v.kind == JSONValue::Kind::Object) {
        record_ = f;
        return;
    }
    // Reached by a container under an unknown key, or by one of the wrong kind for its field. The
    // ticket's own opening brace must not be passed in, as it would land here and have the members
    // skipped.
    if (v.IsContainer()) {
        skip_ = 1;
    }
}

void OtpURLReader::End()
{
    if (skip_ != 0) {
        --skip_;
    } else {
        // Records nest one level deep, so leaving one leads back to the top.
        record_ = kNone;
    }
}

global::Status OtpURLReader::Finish() const
{
    if (failed_ == 0) {
        return {};
    }
    // The lowest bit is the first failed field in table order, not in input order: if "Digits" and
    // then "Issuer" fail, "Issuer" is reported.
    return global::Fail(errors_[std::countr_zero(failed_)]);
}

// Back to the zero value, as if the key had not come; a record with all its
// members. Texts are wiped, as a longer one assigned next could leave the
// old buffer behind unwiped.
void OtpURLReader::reset(Field f)
{
    // An error goes with the value that caused it, so a bad "Digits" followed by a good one
    // passes.
    if (failed_ & (1u << f)) {
        failed_ &= ~(1u << f);
        errors_[f].clear();
    }
    switch (kInfo[f].form) {
    case Form::Text:
        if (std::string* s = textField(*t_, f); !s->empty()) {
            global::Wipe(*s);
        }
        return;
    case Form::Int64:
        if (f == PATState) {
            t_->PAT.State = StateUnset;
        } else {
            *int64Field(*t_, f) = 0;
        }
        return;
    case Form::Uint64:
        t_->Hotp.Counter = 0;
        return;
    case Form::Time:
        t_->PAT.GenTime = Time{};
        return;
    case Form::Record:
        // For "AT" this resets the four rows after it and stops at "PAT", whose record differs.
        for (std::size_t i = f + 1; i < kFields && kInfo[i].record == f; ++i) {
            reset(static_cast<Field>(i));
        }
        return;
    }
}

// A value that is not null for field f.
void OtpURLReader::read(Field f, const JSONValue& v)
{
    using Kind = JSONValue::Kind;
    switch (kInfo[f].form) {
    case Form::Text:
        if (v.kind != Kind::String) {
            return wrongKind(f, v, "a string");
        }
        textField(*t_, f)->assign(v.text);
        return;
    case Form::Int64: {
        std::int64_t n = 0;
        // 9223372036854775807 still fits; one more is refused rather than wrapped to a negative
        // number.
        if (v.kind == Kind::Unsigned && v.unsignedValue <= kInt64Max) {
            n = static_cast<std::int64_t>(v.unsignedValue);
        } else if (v.kind == Kind::Integer) {
            n = v.integer;
        } else {
            return wrongKind(f, v, "a signed 64-bit integer");
        }
        // State is an enum, not a std::int64_t, so int64Field() has no pointer to give for it.
        // Numbers without a named state are kept.
        if (f == PATState) {
            t_->PAT.State = static_cast<StateAuthToken>(n);
        } else {
            *int64Field(*t_, f) = n;
        }
        return;
    }
    case Form::Uint64:
        if (v.kind == Kind::Unsigned) {
            t_->Hotp.Counter = v.unsignedValue;
        } else if (v.kind == Kind::Integer && v.integer >= 0) {
            t_->Hotp.Counter = static_cast<std::uint64_t>(v.integer);
        } else {
            wrongKind(f, v, "an unsigned 64-bit integer");
        }
        return;
    case Form::Time: {
        if (v.kind != Kind::String) {
            return wrongKind(f, v, "an RFC 3339 time string");
        }
        auto parsed = ParseRFC3339(v.text);
        if (!parsed) {
            return fail(f, label(f) + ": " + parsed.error().Text());
        }
        t_->PAT.GenTime = *parsed;
        return;
    }
    case Form::Record:
        if (v.kind != Kind::Object) {
            wrongKind(f, v, "an object");
        }
        // Nothing to store yet: the members arrive through later Key() and Value() calls.
        return;
    }
}

void OtpURLReader::fail(Field f, std::string text)
{
    failed_ |= 1u << f;
    errors_[f] = std::move(text);
}

void OtpURLReader::wrongKind(Field f, const JSONValue& v, std::string_view expected)
{
    fail(f, label(f) + ": expected " + std::string(expected) + ", got " + v.Describe());
}

}  // namespace parseurl
