// ReadUserData reads the file's JSON as it streams by. The reference it must
// agree with is the reading it replaced: the whole JSON tree first, then the
// store's rules applied to the tree (reference() below). Both must give the
// same data or the same error text, also for text that is damaged, given
// twice, of the wrong kind or deeply nested.
#include "store/userdatareader.h"

#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "global/jsonread.h"
#include "global/secretjson.h"
#include "parseurl/otpurl_json.h"
#include "tests/support/files.h"
#include "tests/support/sameticket.h"

namespace {

using Json = global::SecretJSON;

// The span only borrows the string, so `s` must outlive every use of it.
std::span<const unsigned char> bytes(const std::string& s)
{
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// --- the reading by way of the whole tree -------------------------------

std::string describe(const Json& v) { return v.is_number() ? std::string(v.dump().c_str()) : v.type_name(); }

// The wording is part of the test: sameReading() compares error texts character by character. A
// number is shown by its value and any other kind by its type name, so a Period of 1.5 ends in
// "got 1.5" and a Period of "y" in "got string", without the text itself.
global::Status wrong(std::string_view what, const Json& v, std::string_view expected)
{
    return global::Fail("ticket file " + std::string(what) + ": expected " + std::string(expected) + ", got " +
                        describe(v));
}

// The order of the checks decides which error is reported when a file has several: Period, then
// Tickets, then each ticket in turn. After an error `data` may be partly filled; reference() then
// drops it.
global::Status fromTree(const Json& j, store::UserData& data)
{
    if (!j.is_object()) {
        return wrong("content", j, "an object");
    }
    if (auto it = j.find("Period"); it != j.end() && !it->is_null()) {
        // The JSON library stores non-negative integers as unsigned, and is_number_integer()
        // accepts those too. 9223372036854775808 would thus pass the first test, but it is one
        // more than the signed maximum and is refused by the second. 1e2 is a floating-point value
        // to the library and is refused although it is whole.
        const bool fits = it->is_number_integer() &&
                          !(it->is_number_unsigned() &&
                            it->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()));
        if (!fits) {
            return wrong("field \"Period\"", *it, "a signed 64-bit integer");
        }
        data.Period = it->get<std::int64_t>();
    }
    auto it = j.find("Tickets");
    // A missing list and a null one are the same: TicketsNull keeps its initial value. Any array,
    // even an empty one, clears it below.
    if (it == j.end() || it->is_null()) {
        return {};
    }
    if (!it->is_array()) {
        return wrong("field \"Tickets\"", *it, "an array");
    }
    data.TicketsNull = false;
    for (const auto& item : *it) {
        if (!item.is_object()) {
            return wrong("ticket", item, "an object");
        }
        // Added before it is read, so that from_json() fills the ticket in place.
        data.Tickets.push_back(std::make_shared<parseurl::OtpURL>());
        try {
            parseurl::from_json(item, *data.Tickets.back());
        } catch (const nlohmann::json::exception& e) {
            return global::Fail(global::JSONErrorText(e));
        }
    }
    return {};
}

global::Result<store::UserData> reference(const std::string& text)
{
    // Text that is not valid JSON fails here, before a single rule of the store is looked at. That
    // is why a syntax error at the end of a file wins over a wrong kind near its start, and the
    // streaming reader has to hold its own errors back to match.
    Json j;
    if (auto read = global::ReadJSON(bytes(text), j, false); !read) {
        return std::unexpected(read.error());
    }
    store::UserData data;
    if (auto st = fromTree(j, data); !st) {
        return std::unexpected(st.error());
    }
    return data;
}

// --- comparison ---------------------------------------------------------

::testing::AssertionResult sameReading(const std::string& text)
{
    const auto want = reference(text);
    auto got = store::ReadUserData(bytes(text));
    // One side reading what the other refuses is a failure in itself. Past this point both have a
    // value or both have an error, so the code below may use either in the same way.
    if (want.has_value() != got.has_value()) {
        return ::testing::AssertionFailure()
               << "reference " << (want ? "reads it" : "refuses it: " + want.error().Text()) << "; streamed "
               << (got ? "reads it" : "refuses it: " + got.error().Text());
    }
    if (!want) {
        // Refusing for a different reason counts as a difference too.
        if (want.error().Text() != got.error().Text()) {
            return ::testing::AssertionFailure()
                   << "reference: " << want.error().Text() << "\nstreamed:  " << got.error().Text();
        }
        return ::testing::AssertionSuccess();
    }
    // The sizes must be equal before the loop below, which indexes both lists up to the
    // reference's size.
    if (want->Period != got->Period || want->TicketsNull != got->TicketsNull ||
        want->Tickets.size() != got->Tickets.size()) {
        return ::testing::AssertionFailure()
               << "Period " << got->Period << " (want " << want->Period << "), null " << got->TicketsNull
               << " (want " << want->TicketsNull << "), tickets " << got->Tickets.size() << " (want "
               << want->Tickets.size() << ")";
    }
    for (std::size_t i = 0; i < want->Tickets.size(); ++i) {
        if (auto same = testsupport::SameTicket(*got->Tickets[i], *want->Tickets[i]); !same) {
            return same << " (ticket " << i << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// nested(2) gives "[[]]". The cases at the end of the table place it inside three levels (object,
// list, ticket), so 61 makes 64 levels and 62 makes 65. Under "AT" there are already four levels,
// so 61 makes 65 there.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ReadUserData, AgreesWithTheTreeReading)
{
    // No expected results are written down, since the tree reading supplies them. A new case needs
    // just its text, but a mistake shared by both readings would go unnoticed.
    const std::string texts[] = {
        // What the store writes, and white space around it.
        R"({"Period":300,"Tickets":[{"Type":"totp","Issuer":"Bank \u003ca\u0026b\u003e","Account":"a@b",)"
        R"("RawSecret":"JBSWY3DPEHPK3PXP","Algorithm":"SHA256","Digits":8,"Totp":{"Period":60},)"
        R"("Hotp":{"Counter":42},"AT":{"Address":"https://x","Authkey":"k","TypeAccount":"mobileauth",)"
        R"("TokenUID":"u"},"PAT":{"GenTime":"2024-03-05T14:07:09.12+03:00","State":2}},{}]})",
        " {\n \"Period\" : 5 ,\t\"Tickets\" : [ { \"Issuer\" : \"Иван 😀\" } ] } ",
        "{}",
        R"({"Period":5,"Tickets":null} trailing bytes)",
        R"({"Tickets":[]}{"Period":9})",
        R"({"Tic\u006bets":[{"Ty\u0070e":"x"}]})",
        // Missing, null and unknown members.
        R"({"Period":null,"Tickets":[{"Type":null,"Totp":null,"PAT":{"GenTime":null,"State":null}}]})",
        R"({"Other":{"Tickets":5,"Period":"x"},"Tickets":[{"Unknown":{"Type":5},"AT":{"Type":5,"Address":"a"}}]})",
        // A key given twice: the last one counts, wherever it stands.
        R"({"Period":1.5,"Period":3})",
        R"({"Period":3,"Period":null})",
        R"({"Tickets":[{"Issuer":"a"}],"Tickets":null})",
        R"({"Tickets":[null],"Tickets":[]})",
        R"({"Tickets":5,"Tickets":[{}]})",
        R"({"Tickets":[{"Totp":{"Period":60},"Totp":{"X":1}}]})",
        R"({"Tickets":[{"Totp":{"Period":"x"},"Totp":null}]})",
        R"({"Tickets":[{"Digits":"six","Digits":6}]})",
        R"({"Tickets":[{"Digits":6,"Digits":"six"}]})",
        R"({"Tickets":[{"RawSecret":"short","RawSecret":"a much longer secret than the first one"}]})",
        R"({"Tickets":[{"AT":5,"AT":{"Address":"x"}}]})",
        R"({"Tickets":[{"PAT":{"State":7,"State":null}}]})",
        // Which error comes first: Period, Tickets, then tickets in order,
        // each in field order, whatever the order in the file.
        R"({"Tickets":[{"Digits":"x"}],"Period":"y"})",
        R"({"Tickets":{},"Period":true})",
        R"({"Tickets":[{"PAT":{"State":1.5},"Type":5}]})",
        R"({"Tickets":[{"PAT":{"GenTime":"yesterday"},"Totp":[1]}]})",
        R"({"Tickets":[{"Hotp":{"Counter":-1}},null]})",
        R"({"Tickets":[null,{"Digits":"x"}]})",
        R"({"Tickets":[{},[1,{"a":[]}],{"Digits":"x"}]})",
        // Wrong kinds.
        "[1,2]", "\"text\"", "5", "null", "true",
        R"({"Tickets":{}})",
        R"({"Tickets":[{"Issuer":{"a":[1,{"b":2}]},"Type":"hotp"}]})",
        R"({"Tickets":[{"Totp":[{"Period":1}]}]})",
        R"({"Tickets":[{"AT":{"Address":7}}]})",
        R"({"Tickets":[{"PAT":{"GenTime":5}}]})",
        // Numbers.
        R"({"Period":-0})",
        R"({"Period":9223372036854775807})",
        R"({"Period":9223372036854775808})",
        R"({"Period":-9223372036854775808})",
        R"({"Period":1e2})",
        R"({"Tickets":[{"Hotp":{"Counter":18446744073709551615}}]})",
        R"({"Tickets":[{"Hotp":{"Counter":18446744073709551616}}]})",
        R"({"Tickets":[{"Hotp":{"Counter":1e3}}]})",
        R"({"Tickets":[{"PAT":{"State":-9223372036854775808}}]})",
        R"({"Tickets":[{"Digits":6.0}]})",
        R"({"Tickets":[{"Totp":{"Period":-30}}]})",
        // Text that is not JSON counts before any error of kind.
        R"({"Period":"x",)",
        R"({"Tickets":[{"Digits":"x"}])",
        R"({"Tickets":[{"Issuer":"a\u"}]})",
        "",
        "\xEF\xBB\xBF{\"Period\":4}",
        // Nesting at the limit and past it.
        R"({"Tickets":[{"X":)" + nested(61) + "}]}",
        R"({"Tickets":[{"X":)" + nested(62) + "}]}",
        R"({"Tickets":[{"AT":{"Address":)" + nested(61) + "}}]}",
    };
    for (const std::string& text : texts) {
        EXPECT_TRUE(sameReading(text)) << text;
    }
}

// The files the ticket-file fuzz target keeps (those whose selector byte
// says "JSON"), and damaged copies of written stores.
TEST(ReadUserData, AgreesWithTheTreeReadingOnFuzzedText)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TICKETFILE_CORPUS)) {
        const std::string content = testsupport::ReadWholeFile(entry.path());
        // The first byte of a corpus file is the selector, and its lowest bit chooses JSON: '1'
        // (0x31) is kept, '0' (0x30) is skipped. The text to read starts after it.
        if (content.empty() || (content[0] & 1) == 0) {
            continue;
        }
        ++files;
        EXPECT_TRUE(sameReading(content.substr(1))) << entry.path();
    }
    // Without this the loop would also pass on a folder with few or no JSON files, having compared
    // next to nothing.
    EXPECT_GT(files, 50);

    const std::string seed =
        R"({"Period":30,"Tickets":[{"Type":"totp","Issuer":"A\u003cb","RawSecret":"JBSW","Digits":6,)"
        R"("Totp":{"Period":30},"Hotp":{"Counter":0},"AT":{"Address":"h","Authkey":"","TypeAccount":"",)"
        R"("TokenUID":"u"},"PAT":{"GenTime":"0001-01-01T00:00:00Z","State":0}},{"Issuer":"b"}]})";
    // Mostly characters that matter to JSON, so that edits often leave text that is nearly valid.
    // \x01 is a control character, and \xc3 and \xa9 form one UTF-8 character together but are
    // broken UTF-8 when alone.
    const std::string alphabet = "{}[]\",:\\-0123456789.eEtrufalsn \x01\xc3\xa9PeriodTicketsDigits";
    // A fixed seed repeats the same texts on every run. The standard fixes the output of mt19937
    // but not that of its distributions, so plain remainders keep the texts equal across standard
    // libraries.
    std::mt19937 random(1512);
    for (int round = 0; round < 5000; ++round) {
        std::string text = seed;
        // One to three edits, each overwriting, inserting or erasing one character. The seed is
        // far longer than three characters, so the text cannot become empty and the remainder by
        // its size is always defined.
        for (int e = 0, edits = 1 + static_cast<int>(random() % 3); e < edits; ++e) {
            const std::size_t at = random() % text.size();
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
            case 0: text[at] = c; break;
            case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
            default: text.erase(at, 1); break;
            }
        }
        // Stops at the first difference and prints the text, which can then be added to the table
        // of the test above.
        ASSERT_TRUE(sameReading(text)) << text;
    }
}

}  // namespace
