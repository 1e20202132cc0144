// The event reader against nlohmann's tree reading of the same text: the
// events must tell exactly what the tree holds, and an error must carry the
// same text.
#include "global/jsonevents.h"

#include <string>

#include <gtest/gtest.h>

#include "global/jsonread.h"

namespace {

// The span only borrows the string's memory, so the string must outlive it.
std::span<const unsigned char> bytes(const std::string& s)
{
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// Writes down every event, values with their kind.
class Log final : public global::JSONEvents {
public:
    std::string text;

    void Value(const global::JSONValue& v) override
    {
        using Kind = global::JSONValue::Kind;
        // The log must match walk character for character. Both integer kinds are written as
        // "int:", so signed or unsigned storage makes no difference, and "|" marks the end of
        // strings and keys, which may contain spaces themselves.
        switch (v.kind) {
        case Kind::Null: text += "null "; break;
        case Kind::Boolean: text += v.boolean ? "true " : "false "; break;
        case Kind::Integer: text += "int:" + std::to_string(v.integer) + " "; break;
        case Kind::Unsigned: text += "int:" + std::to_string(v.unsignedValue) + " "; break;
        // Describe has to write a float just as dump does in walk, or the two logs differ.
        case Kind::Float: text += "float:" + v.Describe() + " "; break;
        case Kind::String: text += "str:" + std::string(v.text) + "| "; break;
        case Kind::Object: text += "{ "; break;
        case Kind::Array: text += "[ "; break;
        }
    }
    void Key(std::string_view key) override { text += "key:" + std::string(key) + "| "; }
    void End() override { text += "end "; }
};

// The same log, made by walking the tree nlohmann's reader built.
void walk(const global::SecretJSON& j, std::string& out)
{
    switch (j.type()) {
    case nlohmann::json::value_t::object:
        out += "{ ";
        // Members come in insertion order, the order in which the events arrive; a sorting map
        // would make the logs differ.
        for (const auto& [key, value] : j.items()) {
            out += "key:" + std::string(key) + "| ";
            walk(value, out);
        }
        out += "end ";
        break;
    case nlohmann::json::value_t::array:
        out += "[ ";
        for (const auto& value : j) {
            walk(value, out);
        }
        out += "end ";
        break;
    case nlohmann::json::value_t::string: out += "str:" + std::string(j.get_ref<const global::SecretString&>()) + "| "; break;
    case nlohmann::json::value_t::boolean: out += j.get<bool>() ? "true " : "false "; break;
    case nlohmann::json::value_t::null: out += "null "; break;
    case nlohmann::json::value_t::number_float: out += "float:" + j.dump() + " "; break;
    case nlohmann::json::value_t::number_integer: out += "int:" + std::to_string(j.get<std::int64_t>()) + " "; break;
    case nlohmann::json::value_t::number_unsigned: out += "int:" + std::to_string(j.get<std::uint64_t>()) + " "; break;
    // No event writes this mark, so a value of another type shows up as a mismatch.
    default: out += "? "; break;
    }
}

// The flag keeps a log and an error apart even if their texts were equal.
struct Outcome {
    bool ok = false;
    std::string text;  // the log, or the error
    bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this function by its name and uses it to print both sides of a failed
// comparison.
void PrintTo(const Outcome& o, std::ostream* os) { *os << (o.ok ? "events: " : "error: ") << o.text; }

Outcome events(const std::string& text, bool wholeText)
{
    Log log;
    auto st = global::ReadJSONEvents(bytes(text), log, wholeText);
    // Events told before an error are dropped, because a failed tree reading has no partial log to
    // compare them with.
    return st ? Outcome{true, log.text} : Outcome{false, st.error().Text()};
}

Outcome tree(const std::string& text, bool wholeText)
{
    global::SecretJSON j;
    auto st = global::ReadJSON(bytes(text), j, wholeText);
    if (!st) {
        return {false, st.error().Text()};
    }
    Outcome o{true, {}};
    walk(j, o.text);
    return o;
}

// nested(2) is "[[7]]". In the list below, an object around nested(64) is 65 levels deep, as
// nested(65) is.
std::string nested(std::size_t depth) { return std::string(depth, '[') + "7" + std::string(depth, ']'); }

TEST(ReadJSONEvents, TellsWhatTheTreeReadingHolds)
{
    // No results are written here; the tree reading is the reference for acceptance, content and
    // error text. 18446744073709551615 is the largest unsigned 64-bit number, and the next one up
    // no longer fits an integer.
    const std::string texts[] = {
        R"({"Issuer":"Bank <a&b> \"q\" \\ / \u0001\t\n","Account":"Иван 😀","Secret":"JBSWY3DPEHPK3PXP"})",
        " \t\r\n{ \"k\" : [ 1 , { } , [ ] ] }",
        R"([0,-1,999999999999999999,-999999999999999999,1234567890123456789,18446744073709551615])",
        R"([1.5,1e3,-0,18446744073709551616])",
        R"(["\u0000\u00e9\u20ac\ud83d\ude00",true,false,null])",
        nested(64),
        R"({"a":1} trailing)",
        "[1]]",
        "7 8",
        "\xEF\xBB\xBF{}",
        // errors: the text of nlohmann's own message, or the nesting limit
        nested(65),
        "{\"a\":" + nested(64) + "}",
        "[01]",
        "\"\\udc00\"",
        "\"\xC0\xAF\"",
        "[1,]",
        "{\"a\" 1}",
        "{\"a\":1",
        "",
        "tru",
    };
    for (const std::string& text : texts) {
        // Both readers must treat the flag alike, which matters most for texts that go on after
        // the first value, such as "7 8".
        for (const bool whole : {false, true}) {
            EXPECT_EQ(events(text, whole), tree(text, whole)) << text << (whole ? " (whole text)" : "");
        }
    }
}

}  // namespace
