// The event reader has two readers behind it: a quick one of our own for the
// text our writer produces, and nlohmann's for everything else. Whatever the
// quick one takes, it must tell exactly as nlohmann's would; whatever it does
// not take, the result is nlohmann's.
#include "global/jsonevents.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "global/jsonout.h"
#include "global/jsonquickread.h"

namespace {

std::span<const unsigned char> bytes(const std::string& s)
{
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// Writes down every event, values with their kind, so two readers can be
// compared by their logs.
class Log final : public global::JSONEvents {
public:
    std::string text;
    int restarts = 0;

    void Value(const global::JSONValue& v) override
    {
        using Kind = global::JSONValue::Kind;
        switch (v.kind) {
        case Kind::Null: text += "null "; break;
        case Kind::Boolean: text += v.boolean ? "true " : "false "; break;
        case Kind::Integer: text += "int:" + std::to_string(v.integer) + " "; break;
        case Kind::Unsigned: text += "uint:" + std::to_string(v.unsignedValue) + " "; break;
        case Kind::Float: text += "float:" + v.Describe() + " "; break;
        case Kind::String: text += "str:" + std::string(v.text) + "| "; break;
        case Kind::Object: text += "{ "; break;
        case Kind::Array: text += "[ "; break;
        }
    }
    void Key(std::string_view key) override { text += "key:" + std::string(key) + "| "; }
    void End() override { text += "end "; }
    void Restart() override
    {
        text.clear();
        ++restarts;
    }
};

struct Outcome {
    bool ok = false;
    std::string text;  // the log, or the error
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) { *os << (o.ok ? "events: " : "error: ") << o.text; }

Outcome full(const std::string& json, bool wholeText)
{
    Log log;
    auto st = global::FullReadJSONEvents(bytes(json), log, wholeText);
    return st ? Outcome{true, log.text} : Outcome{false, st.error().Text()};
}

std::string nested(std::size_t depth) { return std::string(depth, '[') + "7" + std::string(depth, ']'); }

TEST(QuickReadJSONEvents, TakesOurWritersTextAndTellsItAsNlohmannDoes)
{
    nlohmann::ordered_json written = nlohmann::ordered_json::object();
    written["Issuer"] = "Bank <a&b> \"q\" \\ / \x01\x1f\t\n";
    written["Account"] = "Иван Петров 😀 é ✓";
    written["Numbers"] = {0, -1, 7, 999999999999999999LL, -999999999999999999LL};
    written["Flags"] = {true, false, nullptr};
    written["Empty"] = {{"o", nlohmann::ordered_json::object()}, {"a", nlohmann::ordered_json::array()}};
    written["Secret"] = "JBSWY3DPEHPK3PXP";

    const std::string texts[] = {
        global::DumpJSON(written),
        written.dump(2),  // white space between the tokens
        nested(64),
        R"({"a":1,"a":2})",
        R"("\u0000\u00e9\u20ac\uFFFF\u0041")",
        " \t\r\n{ \"k\" : [ 1 , { } ] }",
        "-0",
        "\"\x7f\"",
    };
    for (const std::string& text : texts) {
        for (const bool whole : {false, true}) {
            Log quick;
            ASSERT_TRUE(global::QuickReadJSONEvents(bytes(text), quick, whole)) << text;
            EXPECT_EQ((Outcome{true, quick.text}), full(text, whole)) << text;
        }
    }
}

TEST(QuickReadJSONEvents, LeavesEverythingElseToNlohmann)
{
    const std::string texts[] = {
        "1.5",
        "[1e3]",
        "1234567890123456789",     // 19 digits
        "-1234567890123456789",
        "18446744073709551616",    // past 64 bits: a float for nlohmann
        "\xEF\xBB\xBF{}",          // byte order mark
        R"("\ud83d\ude00")",       // a surrogate pair
        R"("\udc00")",
        "[01]",
        "\"\xC0\xAF\"",            // an overlong form
        "\"\xED\xA0\x80\"",        // an encoded surrogate
        "\"\xF4\x90\x80\x80\"",    // past U+10FFFF
        "\"a\x01\"",
        "\"\\x\"",
        "\"\\u12G4\"",
        "[1,]",
        "{\"a\" 1}",
        "{\"a\":1",
        "",
        "nul",
        "tru",
        "+1",
        nested(65),
        "{\"a\":" + nested(64) + "}",
    };
    for (const std::string& text : texts) {
        for (const bool whole : {false, true}) {
            Log quick;
            EXPECT_FALSE(global::QuickReadJSONEvents(bytes(text), quick, whole)) << text;

            // The reader as callers see it: nlohmann's outcome, after a restart.
            Log log;
            auto st = global::ReadJSONEvents(bytes(text), log, whole);
            const Outcome got = st ? Outcome{true, log.text} : Outcome{false, st.error().Text()};
            EXPECT_EQ(got, full(text, whole)) << text;
            EXPECT_EQ(log.restarts, 1) << text;
        }
    }
}

TEST(QuickReadJSONEvents, WholeTextOrFirstValue)
{
    for (const std::string text : {R"({"a":1} trailing)", "[1]]", "true false", "7 8"}) {
        Log first, whole;
        EXPECT_TRUE(global::QuickReadJSONEvents(bytes(text), first, false)) << text;
        EXPECT_EQ((Outcome{true, first.text}), full(text, false)) << text;
        EXPECT_FALSE(global::QuickReadJSONEvents(bytes(text), whole, true)) << text;
        EXPECT_FALSE(full(text, true).ok) << text;
    }
}

// Damaged copies of written text: whatever the quick reader takes, nlohmann's
// takes too, with the same events.
TEST(QuickReadJSONEvents, AgreesWithNlohmannOnDamagedText)
{
    const std::string seeds[] = {
        R"({"Period":30,"Tickets":[{"Type":"totp","Issuer":"A\u003cb\u003e","Digits":-6,"Totp":{"Period":30},)"
        R"("AT":{"Address":"https://x","TokenUID":"é😀"},"PAT":{"GenTime":"0001-01-01T00:00:00Z","State":0}}]})",
        R"([true,false,null,"\"\\\/\b\f\n\r\t",{"":[]},-0,0,12345678901234567])",
    };
    const std::string alphabet = "{}[]\",:\\-0123456789.eEtrufalsn \t\n\x01\x7f\xc3\xa9\xed\xf0";
    std::mt19937 random(20261215);
    int taken = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = seeds[static_cast<std::size_t>(round) % std::size(seeds)];
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
            case 0: text[at] = c; break;
            case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
            default: text.erase(at, 1); break;
            }
        }
        for (const bool whole : {false, true}) {
            Log quick;
            if (global::QuickReadJSONEvents(bytes(text), quick, whole)) {
                ++taken;
                ASSERT_EQ((Outcome{true, quick.text}), full(text, whole)) << text;
            }
        }
    }
    // Many damaged copies are still JSON; the comparison above must have seen them.
    EXPECT_GT(taken, 1000);
}

}  // namespace
