#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "global/error.h"

namespace global {

// One JSON value as a reader of events sees it when it starts: the whole of
// a number, string, boolean or null, or the opening of an object or array.
struct JSONValue {
    enum class Kind : unsigned char { Null, Boolean, Integer, Unsigned, Float, String, Object, Array };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::int64_t integer = 0;        // Kind::Integer (the reader gives it to negative numbers only)
    std::uint64_t unsignedValue = 0;  // Kind::Unsigned
    double floating = 0;             // Kind::Float: a fraction, an exponent or too large for 64 bits
    // Kind::String: the decoded text. It lies in the reader's own buffer,
    // which is wiped when freed; it is valid during the call only.
    std::string_view text;

    bool IsContainer() const { return kind == Kind::Object || kind == Kind::Array; }

    // The value as an error message names it: a number as the JSON writer
    // writes it, so "1.5" or "-1" explain themselves; anything else by the
    // name of its kind ("string", "object", "array", "boolean", "null").
    std::string Describe() const;
};

// What a reader of content of a fixed form implements to be told about the
// content as it is read, instead of reading a whole JSON tree first.
class JSONEvents {
public:
    virtual ~JSONEvents() = default;
    // A value starts. Object and array values end with End().
    virtual void Value(const JSONValue& value) = 0;
    // The key of the next member of the innermost object; its value follows.
    virtual void Key(std::string_view key) = 0;
    // The innermost object or array ends.
    virtual void End() = 0;
};

// Reads one JSON value from bytes that hold secrets, telling `events` about
// it as it goes. Same rules and error texts as ReadJSON: with `wholeText`
// false anything after the first value is ignored; no object or array
// deeper than kMaxJSONDepth is begun. On an error the events so far have
// been given, the rest has not; the caller drops what it built. Every buffer
// of the reader is wiped before it is freed.
Status ReadJSONEvents(std::span<const unsigned char> bytes, JSONEvents& events, bool wholeText);

}  // namespace global
