#include <gtest/gtest.h>

#include <string>

#include "i18n/i18n.h"
#include "parseurl/parseZorticketURL.h"
#include "tests/support/languageguard.h"

namespace {

using parseurl::ZorURL;

class ZorticketLink : public ::testing::Test {
protected:
    testsupport::ScopedLanguage language_{"en"};

    static ZorURL parsed(const std::string& text)
    {
        auto r = parseurl::AddZorticket(text);
        EXPECT_TRUE(r.has_value()) << text << ": " << (r ? "" : r.error().Text());
        return r.value_or(ZorURL{});
    }

    // The grammar alone, without the checks of a pasted link.
    static ZorURL grammar(const std::string& text)
    {
        auto r = parseurl::parseZorticketURL(text);
        EXPECT_TRUE(r.has_value()) << text << ": " << (r ? "" : r.error().Text());
        return r.value_or(ZorURL{});
    }

    static std::string errorOf(const std::string& text)
    {
        auto r = parseurl::AddZorticket(text);
        return r ? "<no error>" : r.error().Text();
    }
};

TEST_F(ZorticketLink, FullLink)
{
    const ZorURL z = parsed(
        "zorticket://1b4e28ba-2fa1-11d2-883f-0016d3cca427?address=https%3A%2F%2Fsrv.test%2Fapi&key=gezdgnbvgy3tqojq"
        "&pinLen=4");
    EXPECT_EQ(z.ReqID, "1b4e28ba2fa111d2883f0016d3cca427");
    EXPECT_EQ(z.Address, "https://srv.test/api");
    EXPECT_EQ(z.Key, "GEZDGNBVGY3TQOJQ");
    EXPECT_EQ(z.PinLen, "4");
}

TEST_F(ZorticketLink, Grammar)
{
    struct Case {
        const char* text;
        const char* reqID;
        const char* address;
        const char* key;
    };
    const Case cases[] = {
        // The scheme is not examined; only "zorticket" must appear somewhere.
        {"anything://{id}?address=https://h&x=zorticket", "id", "https://h", ""},
        {"zorticket://-{}-?address=http://h", "", "http://h", ""},
        // Later parameters override, unknown ones are ignored, the value may hold "=" and "+".
        {"zorticket://id?address=http://a&key=k1&address=http://b&other=1&key=a+b=c", "id", "http://b", "A+B=C"},
        {"zorticket://\xd0\xb8\xd0\xb4 7?address=http://h", "7", "http://h", ""},
        {"zorticket://id?address=http://h&pinLen=", "id", "http://h", ""},
        {"zorticket://a?b?address=http://h", "a", "", ""},  // only the first "?" splits
    };
    for (const auto& c : cases) {
        const ZorURL z = grammar(c.text);
        EXPECT_EQ(z.ReqID, c.reqID) << c.text;
        EXPECT_EQ(z.Address, c.address) << c.text;
        EXPECT_EQ(z.Key, c.key) << c.text;
    }
}

TEST_F(ZorticketLink, EmptyQueryGivesEmptyFields)
{
    const ZorURL z = grammar("zorticket://addresshttp?");
    EXPECT_EQ(z.ReqID, "addresshttp");
    EXPECT_EQ(z.Address, "");
    EXPECT_EQ(z.Key, "");
}

// A link copied from a terminal or a mail carries its line ending or the
// blanks before it; sent as it is, its key fails only after the server has
// used up the activation.
TEST_F(ZorticketLink, WhiteSpaceAroundThePastedLinkIsDropped)
{
    const std::string link = "zorticket://1b4e-28ba?address=https%3A%2F%2Fsrv.test&key=gezdgnbvgy3tqojq";
    for (const std::string& pasted : {link + "\n", link + "\r\n", "   " + link, "\t " + link + " \n\n"}) {
        const ZorURL z = parsed(pasted);
        EXPECT_EQ(z.ReqID, "1b4e28ba");
        EXPECT_EQ(z.Address, "https://srv.test");
        EXPECT_EQ(z.Key, "GEZDGNBVGY3TQOJQ") << pasted;
    }
}

TEST_F(ZorticketLink, PastedLinkMustBeWholeAndNameARequestAndAServer)
{
    const char* cases[] = {
        // Split over two lines, or with a blank inside: a part of it is lost.
        "zorticket://id?address=https://h&key=GEZDGNBV\nGY3TQOJQ",
        "zorticket://id?address=https://h&key=GEZDGNBV GY3TQOJQ",
        "zorticket://id?address=https://h\r&key=GEZDGNBVGY3TQOJQ",
        "zorticket://id?address=https://h&key=GEZDGNBV\x7fGY3TQOJQ",
        "zorticket://\xd0\xb8\xd0\xb4 7?address=http://h",
        // Nothing to ask for, or no server to ask.
        "zorticket://-{}-?address=http://h",
        "zorticket://addresshttp?",
        "zorticket://a?b?address=http://h",
        "zorticket://id?address=&key=http",
    };
    for (const char* text : cases) {
        EXPECT_EQ(errorOf(text), "unsupported QR code format") << text;
    }
}

TEST_F(ZorticketLink, Errors)
{
    const std::pair<const char*, const char*> cases[] = {
        {"zorticket", "unsupported QR code format"},
        {"zorticketzorticket", "unsupported QR code format"},
        {"https://h/?address=1", "unsupported QR code format"},
        {"ZORTICKET://id?address=https://h", "unsupported QR code format"},
        // These pass the link test but are not links.
        {"zorticket address https", "unsupported QR code format"},
        {"zorticket://id&address=https", "unsupported QR code format"},
        {"zorticket://id?address=https://h&key", "unsupported QR code format"},
        {"zorticket://id?address=https://h&", "unsupported QR code format"},
        {"zorticket://id?&address=https://h", "unsupported QR code format"},
        {"zorticket://id?address=https://h%zz", "invalid value: invalid URL escape \"%zz\""},
        {"zorticket://id?address=https://h&key=%4", "invalid value: invalid URL escape \"%4\""},
    };
    for (const auto& [text, want] : cases) {
        EXPECT_EQ(errorOf(text), want) << text;
    }
    i18n::SetLanguage("ru");
    EXPECT_EQ(errorOf("zorticket"), "неподдерживаемый формат QR-кодов");
}

TEST(CleanUUID, KeepsAsciiLettersAndDigits)
{
    EXPECT_EQ(parseurl::CleanUUID("{1B4E28BA-2fa1 11d2_883f}"), "1B4E28BA2fa111d2883f");
    EXPECT_EQ(parseurl::CleanUUID("\xd0\x98\xd0\xb4-\xef\xbc\x91!"), "");  // Cyrillic and a fullwidth digit
    EXPECT_EQ(parseurl::CleanUUID(""), "");
}

}  // namespace
