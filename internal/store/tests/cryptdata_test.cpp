/*
 * Checks the data.cfg text of the ticket store in both directions: what EncryptData writes, what
 * DecryptData reads back, and that a failed read leaves Data as it was. plaintextOf opens a text
 * down to its JSON and textOf wraps any JSON, so tests can inspect the stored form and feed in
 * content the store would not write itself. The failure tests keep a wrong PIN, which is exactly
 * ErrInvalidPadding, apart from undecodable text, a block that does not open and bad JSON.
 */
#include <array>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "global/base32.h"
#include "store/service.h"
#include "store/ticket.h"
#include "tests/support/datahome.h"
#include "tests/support/files.h"
#include "tests/support/sameticket.h"
#include "tests/support/storefile.h"
#include "tickets.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using testsupport::ScopedDataHome;

constexpr std::string_view kPin = "1234";
// The length is passed explicitly, so a zero byte put into the salt later would not cut it short.
constexpr std::string_view kSalt{"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10", 16};

// The JSON inside a data.cfg text.
std::string plaintextOf(const std::string& text, std::string_view pin = kPin)
{
    auto block = global::Base32Decode(text);
    // ASSERT_ macros return without a value and do not compile in a function that returns a
    // string. EXPECT_ records the failure, and value_or lets the helper go on with an empty value.
    EXPECT_TRUE(block.has_value());
    auto plain = store::unprotectData(block.value_or(Bytes{}), testsupport::FileKey(pin, kSalt));
    // GoogleTest evaluates the streamed message only on failure, so error() is not called on a
    // result that holds a value.
    EXPECT_TRUE(plain.has_value()) << plain.error().Text();
    const Bytes bytes = plain.value_or(Bytes{});
    return std::string(bytes.begin(), bytes.end());
}

// A data.cfg text holding `json`, whatever it is.
std::string textOf(std::string_view json, std::string_view pin = kPin)
{
    auto text = testsupport::FileText(json, pin, kSalt);
    EXPECT_TRUE(text.has_value()) << text.error().Text();
    return text.value_or("");
}

store::TicketRef fullTicket()
{
    auto t = makeTicket("Bank <a&b>", "https://push.example", "mobileauth", "uid-1");
    t->Account = "alice@example.com";
    t->RawSecret = "JBFHX9CSUMMI2IFV";
    t->Algorithm = "SHA256";
    t->Digits = 8;
    t->Totp.Period = 60;
    t->Hotp.Counter = 42;
    t->AT.Authkey = "c2VjcmV0";
    t->PAT.State = parseurl::StateApproved;
    t->PAT.GenTime.Seconds = std::chrono::sys_seconds{std::chrono::seconds{1700000000}};
    // Seconds holds whole seconds only, so the fraction travels separately. 500 ns is below a
    // microsecond and would vanish in a time cut to microseconds.
    t->PAT.GenTime.Nanos = 500;
    return t;
}

class CryptDataTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so this is constructed anew every time
    // and a key file spoiled by one test is not carried along in the fixture.
    ScopedDataHome home;

    std::string encrypt(const store::Service& s, std::string_view pin = kPin)
    {
        auto text = s.EncryptData(pin, kSalt);
        EXPECT_TRUE(text.has_value()) << text.error().Text();
        return text.value_or("");
    }

    // A loaded store whose content must survive every failed decryption.
    void fillKnownStore(store::Service& s)
    {
        // All three values differ from the defaults (0, no tickets, true), so a store that was
        // reset instead of left alone is noticed as well.
        s.Data.Period = 7;
        s.Data.Tickets = {makeTicket("kept")};
        s.Data.TicketsNull = false;
    }
    void expectKnownStore(const store::Service& s, const store::TicketRef& ticket)
    {
        EXPECT_EQ(s.Data.Period, 7);
        // Stops this helper before the index below reads past an empty list.
        ASSERT_EQ(s.Data.Tickets.size(), 1u);
        // Compares the shared pointers, not the contents: a list rebuilt with an equal ticket
        // would fail here.
        EXPECT_EQ(s.Data.Tickets[0], ticket);
        EXPECT_FALSE(s.Data.TicketsNull);
    }
};

TEST_F(CryptDataTest, RoundTripKeepsPeriodAndTickets)
{
    store::Service s;
    s.Data.Period = 300;
    s.Data.Tickets = {fullTicket(), makeTicket("second")};
    s.Data.TicketsNull = false;

    const std::string text = encrypt(s);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    const std::string json = plaintextOf(text);
    EXPECT_TRUE(json.starts_with(R"({"Period":300,"Tickets":[{"Type":"totp","Issuer":"Bank \u003ca\u0026b\u003e")"))
        << json;

    store::Service back;
    auto st = back.DecryptData(kPin, kSalt, text);
    ASSERT_TRUE(st.has_value()) << st.error().Text();
    EXPECT_EQ(back.Data.Period, 300);
    EXPECT_FALSE(back.Data.TicketsNull);
    ASSERT_EQ(back.Data.Tickets.size(), 2u);
    // Loading creates new ticket objects, so these are compared by content and not by pointer.
    EXPECT_TRUE(testsupport::SameTicket(*back.Data.Tickets[0], *s.Data.Tickets[0]));
    EXPECT_TRUE(testsupport::SameTicket(*back.Data.Tickets[1], *s.Data.Tickets[1]));
}

TEST_F(CryptDataTest, NeverFilledIsNullAndEmptiedIsAnEmptyArray)
{
    const struct {
        bool ticketsNull;
        const char* json;
    } cases[] = {
        {true, R"({"Period":45,"Tickets":null})"},
        {false, R"({"Period":45,"Tickets":[]})"},
    };
    for (const auto& c : cases) {
        store::Service s;
        s.Data.Period = 45;
        s.Data.TicketsNull = c.ticketsNull;
        const std::string text = encrypt(s);
        EXPECT_EQ(plaintextOf(text), c.json);

        store::Service back;
        // A new store starts with TicketsNull true, so it is the [] case that shows loading sets
        // the flag.
        ASSERT_TRUE(back.DecryptData(kPin, kSalt, text).has_value()) << c.json;
        EXPECT_EQ(back.Data.Period, 45);
        EXPECT_TRUE(back.Data.Tickets.empty());
        EXPECT_EQ(back.Data.TicketsNull, c.ticketsNull) << c.json;
        EXPECT_EQ(plaintextOf(encrypt(back)), c.json);
    }

    // Tickets are written as an array even when the flag was not cleared.
    store::Service s;
    // Assigned directly and not through AddTicket, so TicketsNull is still true at this point.
    s.Data.Tickets = {makeTicket("x")};
    EXPECT_TRUE(plaintextOf(encrypt(s)).starts_with(R"({"Period":0,"Tickets":[{)"));
}

// The list operations keep the file's rule: null while the store never held
// a ticket, [] once it held one and is empty again.
TEST_F(CryptDataTest, TicketOperationsKeepTheNullRule)
{
    using Op = std::function<void(store::UserData&)>;
    // The inner lambda copies the pointer, not the text; that holds because the issuers passed in
    // are string literals.
    const auto add = [](const char* issuer) { return Op([=](store::UserData& d) { d.AddTicket(makeTicket(issuer)); }); };
    const Op removeFirst = [](store::UserData& d) { EXPECT_TRUE(d.RemoveTicket(0)); };
    const Op clear = [](store::UserData& d) { d.ClearTickets(); };
    const struct {
        const char* name;
        std::vector<Op> ops;
        const char* json;  // the plaintext starts so
    } cases[] = {
        {"never held", {}, R"({"Period":0,"Tickets":null})"},
        {"cleared without ever holding one", {clear}, R"({"Period":0,"Tickets":null})"},
        {"nothing at the position",
         {[](store::UserData& d) {
              EXPECT_FALSE(d.RemoveTicket(0));
              EXPECT_FALSE(d.RemoveTicket(-1));
              EXPECT_FALSE(d.ReplaceTicket(0, makeTicket("x")));
          }},
         R"({"Period":0,"Tickets":null})"},
        {"added", {add("a")}, R"({"Period":0,"Tickets":[{"Type":"totp","Issuer":"a")"},
        {"added then removed", {add("a"), removeFirst}, R"({"Period":0,"Tickets":[]})"},
        {"added twice then cleared", {add("a"), add("b"), clear}, R"({"Period":0,"Tickets":[]})"},
        {"removed first of two", {add("a"), add("b"), removeFirst}, R"({"Period":0,"Tickets":[{"Type":"totp","Issuer":"b")"},
        {"replaced",
         {add("a"), add("b"), [](store::UserData& d) { EXPECT_TRUE(d.ReplaceTicket(1, makeTicket("c"))); }},
         R"({"Period":0,"Tickets":[{"Type":"totp","Issuer":"a")"},
    };
    for (const auto& c : cases) {
        store::Service s;
        // The list operations require the exclusive lock; it is released before the store is
        // encrypted below.
        s.Lock();
        for (const Op& op : c.ops) {
            op(s.Data);
        }
        s.Unlock();
        const std::string json = plaintextOf(encrypt(s));
        // Without tickets the expected text is the whole object, closing brace included. With
        // tickets it ends after the first issuer: adding a and b and removing position 0 must
        // leave b in front.
        EXPECT_TRUE(json.starts_with(c.json)) << c.name << ": " << json;

        // And the rule survives a load and a save.
        store::Service back;
        ASSERT_TRUE(back.DecryptData(kPin, kSalt, encrypt(s)).has_value()) << c.name;
        // Compares the complete JSON this time, so the fields after the prefix must survive as
        // well.
        EXPECT_EQ(plaintextOf(encrypt(back)), json) << c.name;
    }

    // Loaded as null, emptied after an add: [].
    store::Service s;
    ASSERT_TRUE(s.DecryptData(kPin, kSalt, textOf(R"({"Period":5,"Tickets":null})")).has_value());
    // The load left TicketsNull true. Adding a ticket clears it and emptying the list does not set
    // it again, so the result is [] and not null.
    s.Data.AddTicket(makeTicket("a"));
    s.Data.ClearTickets();
    EXPECT_EQ(plaintextOf(encrypt(s)), R"({"Period":5,"Tickets":[]})");
}

TEST_F(CryptDataTest, ReplacedAndRemovedTicketsAreInPlaceAndIntactWhenStillHeld)
{
    store::Service s;
    // These references are the second holders of the tickets; without them the store would be free
    // to wipe the texts checked below.
    const auto a = makeTicket("a"), b = makeTicket("b"), c = makeTicket("c");
    a->RawSecret = b->RawSecret = c->RawSecret = "JBMRJ6EKCWZR0FQOGWITP2VPTILP1DCI";
    s.Data.AddTicket(a);
    s.Data.AddTicket(b);
    s.Data.AddTicket(c);
    // Traced by position: a,b,c becomes a,d,c; position 3 is past the end of three tickets;
    // removing position 0 leaves d,c; position 2 is then past the end of two.
    EXPECT_TRUE(s.Data.ReplaceTicket(1, makeTicket("d")));
    EXPECT_FALSE(s.Data.ReplaceTicket(3, makeTicket("e")));
    EXPECT_TRUE(s.Data.RemoveTicket(0));
    EXPECT_FALSE(s.Data.RemoveTicket(2));
    ASSERT_EQ(s.Data.Tickets.size(), 2u);
    EXPECT_EQ(s.Data.Tickets[0]->Issuer, "d");
    EXPECT_EQ(s.Data.Tickets[1], c);
    // Still held here, so not wiped by the store.
    EXPECT_EQ(a->RawSecret, "JBMRJ6EKCWZR0FQOGWITP2VPTILP1DCI");
    EXPECT_EQ(b->Issuer, "b");
    // Drops c from the list while it is still held here, so its secret must stay readable.
    s.Data.ClearTickets();
    EXPECT_TRUE(s.Data.Tickets.empty());
    EXPECT_EQ(c->RawSecret, "JBMRJ6EKCWZR0FQOGWITP2VPTILP1DCI");
}

TEST_F(CryptDataTest, WrongPinIsExactlyInvalidPadding)
{
    store::Service source;
    source.Data.Tickets = {makeTicket("x")};
    const std::string text = encrypt(source);

    // A wrong last digit, a wrong first digit, one digit too few, one too many, and no PIN at all
    // must be indistinguishable in the result.
    for (std::string_view pin : {"1235", "0234", "123", "12345", ""}) {
        store::Service s;
        fillKnownStore(s);
        const auto kept = s.Data.Tickets[0];
        auto st = s.DecryptData(pin, kSalt, text);
        ASSERT_FALSE(st.has_value()) << pin;
        // Uses == where the other tests use Is(), because the error has to come back bare, with no
        // context added around it.
        EXPECT_TRUE(st.error() == store::ErrInvalidPadding) << pin << ": " << st.error().Text();
        EXPECT_EQ(st.error().Text(), "invalid padding");
        expectKnownStore(s, kept);
    }
}

TEST_F(CryptDataTest, EmptyTextChangesNothing)
{
    store::Service s;
    fillKnownStore(s);
    const auto kept = s.Data.Tickets[0];
    // The PIN plays no part here: with no text there is nothing to open, and the call succeeds
    // without touching Data.
    EXPECT_TRUE(s.DecryptData("any", kSalt, "").has_value());
    expectKnownStore(s, kept);
}

TEST_F(CryptDataTest, UndecodableTextIsTheDecodersError)
{
    store::Service s;
    fillKnownStore(s);
    const auto kept = s.Data.Tickets[0];
    // In turn: an incomplete group of eight, the digit 1, which is outside the Base32 alphabet,
    // padding after a full group, and padding in the middle of a group.
    for (std::string_view text : {"ABC", "ABCDEFG1", "ABCDEFGH=", "AB=CDEFG"}) {
        auto st = s.DecryptData(kPin, kSalt, text);
        ASSERT_FALSE(st.has_value()) << text;
        EXPECT_FALSE(st.error().Is(store::ErrInvalidPadding)) << text;
        // Only the prefix is compared, since the byte position after it depends on the text.
        EXPECT_TRUE(st.error().Text().starts_with("illegal base32 data at input byte ")) << st.error().Text();
        expectKnownStore(s, kept);
    }
}

TEST_F(CryptDataTest, UnopenableBlockIsAReadErrorNotAWrongPin)
{
    store::Service source;
    source.Data.Tickets = {makeTicket("x")};
    const std::string good = encrypt(source);

    const struct {
        const char* name;
        std::function<std::string(const ScopedDataHome&)> spoil;
        const char* reason;  // part of the message, or ""
    } cases[] = {
        {"damaged",
         [&](const ScopedDataHome&) {
             std::string t = good;
             // Swaps in another valid Base32 letter, so the text still decodes and the damage lies
             // in the block. Character 40 carries bits 200 to 204, the top five bits of byte 25.
             t[40] = t[40] == 'A' ? 'B' : 'A';
             return t;
         },
         "damaged"},
        {"truncated", [&](const ScopedDataHome&) { return good.substr(0, good.size() - 16); }, ""},
        {"another device key",
         [&](const ScopedDataHome& h) {
             // The temporary stream is closed at the end of this statement, so the replaced key is
             // on disk before DecryptData looks for it.
             std::ofstream(h.keyFile(), std::ios::binary | std::ios::trunc) << std::string(32, 'k');
             return good;
         },
         "another user or device"},
        {"missing device key",
         [&](const ScopedDataHome& h) {
             fs::remove(h.keyFile());
             return good;
         },
         "device.key"},
    };
    // Read before the first case runs, because two of the cases overwrite or delete the file.
    const Bytes originalKey = testsupport::ReadWholeFile<Bytes>(home.keyFile());
    for (const auto& c : cases) {
        // Puts the right key back before each case, so that a case fails for its own reason and
        // not because of the one before it.
        std::ofstream(home.keyFile(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(originalKey.data()), static_cast<std::streamsize>(originalKey.size()));
        // Must run after the key is restored and before DecryptData, since some cases spoil the
        // key file and not the text.
        const std::string text = c.spoil(home);

        store::Service s;
        fillKnownStore(s);
        const auto kept = s.Data.Tickets[0];
        auto st = s.DecryptData(kPin, kSalt, text);
        ASSERT_FALSE(st.has_value()) << c.name;
        EXPECT_FALSE(st.error().Is(store::ErrInvalidPadding)) << c.name;
        EXPECT_TRUE(st.error().Text().starts_with("procdecryptdata: ")) << c.name << ": " << st.error().Text();
        // An empty reason is found at position 0 in any message, so the truncated case passes this
        // check whatever the wording.
        EXPECT_NE(st.error().Text().find(c.reason), std::string::npos) << c.name << ": " << st.error().Text();
        expectKnownStore(s, kept);
    }
}

TEST_F(CryptDataTest, DamagedContentLeavesTheStoreAlone)
{
    // Covers text that is not JSON, top-level values that are not objects, and members of the
    // wrong type. 9223372036854775808 is one more than the largest signed 64-bit number. Empty
    // content inside a valid block is an error, unlike the empty data.cfg text, which changes
    // nothing.
    for (std::string_view json : {
             "not json",
             "",
             R"({"Period":1)",
             "[1,2]",
             "null",
             R"({"Period":"7"})",
             R"({"Period":1.5})",
             R"({"Period":9223372036854775808})",
             R"({"Tickets":{}})",
             R"({"Tickets":[null]})",
             R"({"Tickets":[{"Digits":"six"}]})",
         }) {
        store::Service s;
        fillKnownStore(s);
        const auto kept = s.Data.Tickets[0];
        // The PIN is right and the block intact, so the failure can only come from reading the
        // content.
        auto st = s.DecryptData(kPin, kSalt, textOf(json));
        ASSERT_FALSE(st.has_value()) << json;
        EXPECT_FALSE(st.error().Is(store::ErrInvalidPadding)) << json;
        EXPECT_FALSE(st.error().Text().empty());
        // The user sees the reader's message, not nlohmann's "[json.exception…] ".
        EXPECT_FALSE(st.error().Text().starts_with("[")) << st.error().Text();
        expectKnownStore(s, kept);
    }
}

TEST_F(CryptDataTest, JSONErrorsReadWithoutTheLibraryPrefix)
{
    const struct {
        // A std::string and not a pointer, because the nesting case is joined together at run time
        // and a pointer into that temporary would dangle.
        std::string json;
        std::string error;
    } cases[] = {
        {"", "parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; expected "
             "'[', '{', or a literal"},
        {"{\"Period\":1", "parse error at line 1, column 12: syntax error while parsing object - unexpected end of "
                          "input; expected '}'"},
        {R"({"Tickets":[{"Digits":"six"}]})", R"(ticket field "Digits": expected a signed 64-bit integer, got string)"},
        {R"({"Tickets":[{"PAT":{"GenTime":"yesterday"}}]})",
         R"(ticket field "PAT.GenTime": parsing time "yesterday" as "2006-01-02T15:04:05Z07:00": )"
         R"(cannot parse "yesterday" as "2006")"},
        // Nesting is refused before it is built, also in the ticket file.
        {R"({"Tickets":)" + std::string(64, '[') + std::string(64, ']') + "}", "JSON nests deeper than 64 levels"},
    };
    // The position counts one past the end: {"Period":1 has 11 characters, so its missing brace is
    // reported at column 12. In the nesting case the outer object is level 1 and the 64 arrays
    // inside it reach level 65, one over the limit.
    for (const auto& c : cases) {
        store::Service s;
        auto st = s.DecryptData(kPin, kSalt, textOf(c.json));
        ASSERT_FALSE(st.has_value()) << c.json;
        EXPECT_EQ(st.error().Text(), c.error) << c.json;
    }
}

TEST_F(CryptDataTest, ReadsTheFirstValueAndZeroesWhatIsMissing)
{
    // Reading stops after the first complete value, so the trailing bytes and the second object
    // with Period 9 are ignored. The unknown member Other is skipped, and {} counts as a ticket,
    // which makes two in the last case.
    const struct {
        const char* json;
        std::int64_t period;
        std::size_t tickets;
        bool ticketsNull;
    } cases[] = {
        {"{}", 0, 0, true},
        {R"({"Period":5,"Tickets":null} trailing bytes)", 5, 0, true},
        {R"({"Tickets":[]})", 0, 0, false},
        {R"({"Period":-3,"Other":{"x":1},"Tickets":[{"Issuer":"a"},{}]}{"Period":9})", -3, 2, false},
    };
    for (const auto& c : cases) {
        store::Service s;
        // Starts from Period 7, one ticket and a false flag, so that {} giving 0, none and true
        // proves missing members are reset and not kept.
        fillKnownStore(s);
        auto st = s.DecryptData(kPin, kSalt, textOf(c.json));
        ASSERT_TRUE(st.has_value()) << c.json << ": " << st.error().Text();
        EXPECT_EQ(s.Data.Period, c.period) << c.json;
        EXPECT_EQ(s.Data.Tickets.size(), c.tickets) << c.json;
        EXPECT_EQ(s.Data.TicketsNull, c.ticketsNull) << c.json;
    }
}

TEST_F(CryptDataTest, ProtectionFailureIsPrefixed)
{
    // With a regular file at this path the key folder cannot be created, so there is no place for
    // a key file and the protection step has to fail, even for an empty store.
    std::ofstream(home.keyFolder()) << "a file where the key folder belongs";
    store::Service s;
    auto text = s.EncryptData(kPin, kSalt);
    ASSERT_FALSE(text.has_value());
    EXPECT_TRUE(text.error().Text().starts_with("procencryptdata: ")) << text.error().Text();
}

}  // namespace
