/*
 * Reads JSON as a stream of events instead of building a document. ReadJSONEvents runs nlohmann's
 * parser over the bytes with an EventAdapter as its receiver, and the adapter passes keys, values
 * and container ends on to the caller's JSONEvents. Opening an object or array is reported as a
 * value of that kind, and its close as End(). Events are delivered while parsing goes on, so a
 * caller may have received some before an error is returned.
 */
#include "global/jsonevents.h"

#include <nlohmann/json.hpp>

#include "global/jsonread.h"
#include "global/secretinput.h"
#include "global/secretjson.h"

namespace global {
namespace {

// nlohmann's event interface turned into JSONEvents, with the nesting limit
// of ReadJSON: the first object or array that would nest deeper stops the
// reader before it is begun.
class EventAdapter {
public:
    using number_integer_t = SecretJSON::number_integer_t;
    using number_unsigned_t = SecretJSON::number_unsigned_t;
    using number_float_t = SecretJSON::number_float_t;
    using string_t = SecretJSON::string_t;
    using binary_t = SecretJSON::binary_t;

    explicit EventAdapter(JSONEvents& events) : events_(events) {}

    bool TooDeep() const { return tooDeep_; }

    bool null() { return value({}); }
    bool boolean(bool v)
    {
        JSONValue j;
        j.kind = JSONValue::Kind::Boolean;
        j.boolean = v;
        return value(j);
    }
    // The parser sends negative whole numbers here and the others to number_unsigned: -5 arrives
    // as Integer, 5 as Unsigned.
    bool number_integer(number_integer_t v)
    {
        JSONValue j;
        j.kind = JSONValue::Kind::Integer;
        j.integer = v;
        return value(j);
    }
    bool number_unsigned(number_unsigned_t v)
    {
        JSONValue j;
        j.kind = JSONValue::Kind::Unsigned;
        j.unsignedValue = v;
        return value(j);
    }
    bool number_float(number_float_t v, const string_t&)
    {
        JSONValue j;
        j.kind = JSONValue::Kind::Float;
        j.floating = v;
        return value(j);
    }
    bool string(string_t& v)
    {
        JSONValue j;
        j.kind = JSONValue::Kind::String;
        // A view into the parser's own string, so a receiver that needs the text after Value()
        // returns must copy it.
        j.text = std::string_view(v.data(), v.size());
        return value(j);
    }
    // The text reader never produces binary values.
    bool binary(binary_t&) { return false; }
    bool key(string_t& v)
    {
        events_.Key(std::string_view(v.data(), v.size()));
        return true;
    }
    bool start_object(std::size_t) { return enter(JSONValue::Kind::Object); }
    bool start_array(std::size_t) { return enter(JSONValue::Kind::Array); }
    bool end_object() { return leave(); }
    bool end_array() { return leave(); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e)
    {
        // Leaves the parser as an exception, which ReadJSONEvents turns into an error.
        throw e;
    }

private:
    bool value(const JSONValue& v)
    {
        events_.Value(v);
        return true;
    }
    bool enter(JSONValue::Kind kind)
    {
        // depth_ counts the open containers. With a limit of 2, the third bracket of "[[[" would
        // be refused, and no event is sent for it.
        if (depth_ == kMaxJSONDepth) {
            tooDeep_ = true;
            return false;
        }
        ++depth_;
        JSONValue j;
        j.kind = kind;
        return value(j);
    }
    bool leave()
    {
        // Cannot drop below zero, because the parser ends only containers whose start was
        // accepted.
        --depth_;
        events_.End();
        return true;
    }

    JSONEvents& events_;
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

std::string JSONValue::Describe() const
{
    // Numbers are shown with their value; the other kinds give only their name, so the content of
    // a string stays out of the description.
    switch (kind) {
    case Kind::Integer:
        return nlohmann::json(integer).dump();
    case Kind::Unsigned:
        return nlohmann::json(unsignedValue).dump();
    case Kind::Float:
        return nlohmann::json(floating).dump();
    case Kind::Null:
        return "null";
    case Kind::Boolean:
        return "boolean";
    case Kind::String:
        return "string";
    case Kind::Object:
        return "object";
    case Kind::Array:
        return "array";
    }
    return "unknown";
}

Status ReadJSONEvents(std::span<const unsigned char> bytes, JSONEvents& events, bool wholeText)
{
    try {
        EventAdapter adapter(events);
        nlohmann::detail::parser<SecretJSON, SecretInput> parser(SecretInput(bytes.data(), bytes.data() + bytes.size()));
        // With wholeText set, anything but whitespace after the first value is an error.
        if (!parser.sax_parse(&adapter, wholeText)) {
            // The depth limit stops the parser by returning false, not by throwing, so the flag
            // tells the reason.
            if (adapter.TooDeep()) {
                return Fail("JSON nests deeper than " + std::to_string(kMaxJSONDepth) + " levels");
            }
            return Fail("JSON cannot be read");  // errors throw; this is not reached
        }
    } catch (const nlohmann::json::exception& e) {
        return Fail(JSONErrorText(e));
    }
    return {};
}

}  // namespace global
