/*
 * Tests account activation from the small steps up to the whole exchange: building the request
 * body, padding the base32 key, opening AES-GCM data, decrypting the three-part text and reading
 * the server's answer by its status. The last group runs ZorClientRequest against a local server,
 * where the account's fields gain a type and the server's address and can then be parsed into a
 * ticket. Many tests seal one shared account text with a random key and compare the fields that
 * come back. Refusals are largely pinned to exact error texts, which also shows which check ran
 * first.
 */
#include "client/zorticket/zorclient.h"

#include <memory>
#include <tuple>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "client/request/base64.h"
#include "client/zorticket/aesgcm.h"
#include "global/base32.h"
#include "global/wipe.h"
#include "i18n/i18n.h"
#include "parseurl/parseOtpauthURL.h"
#include "sealed.h"
#include "testserver.h"
#include "tests/support/freedscan.h"
#include "tests/support/languageguard.h"

namespace {

using clienttest::linkKey;
using clienttest::randomBytes;
using clienttest::Reply;
using clienttest::seal;
using clienttest::Sealed;
using clienttest::urlBase64;
using clienttest::TestServer;

const std::string kContent =
    R"({"otp":"otpauth://totp/Org:alice?secret=JBSWY3DPEHPK3PXP&digits=8","tokenUID":"t-1","authkey":"k<&>","n":5})";

void expectContent(const client::SecretMap& m)
{
    EXPECT_EQ(m.at("otp"), "otpauth://totp/Org:alice?secret=JBFHX9CSUMMI2IFV&digits=8");
    EXPECT_EQ(m.at("tokenUID"), "t-1");
    EXPECT_EQ(m.at("authkey"), "k<&>");
    // The JSON text says 5 without a fraction, yet the value must arrive as floating point.
    EXPECT_TRUE(m.at("n").is_number_float());
    EXPECT_EQ(m.at("n").get<double>(), 5.0);
}

TEST(PrepareBody, CompactOrderedAndEscaped)
{
    parseurl::ZorURL link{"ab<c>&d", "http://x", "KEY", "6"};
    // Of the link's values only the first reaches the body: address and key are not sent, and pin
    // stays empty. An empty link still gives all three fields, in the same order.
    EXPECT_EQ(zorticket::prepareBody(link, "en"), R"({"reqID":"ab\u003cc\u003e\u0026d","pin":"","language":"en"})");
    EXPECT_EQ(zorticket::prepareBody(parseurl::ZorURL{}, "ru"), R"({"reqID":"","pin":"","language":"ru"})");
}

TEST(KeyChecking, PadsToAMultipleOfEight)
{
    EXPECT_EQ(zorticket::keyChecking(""), "");
    EXPECT_EQ(zorticket::keyChecking("ABCDEFGH"), "ABCDEFGH");
    // 26 characters leave a remainder of 2, so six '=' are added to reach 32. In the next case the
    // '=' already there counts towards the length: 4 characters get 4 more.
    EXPECT_EQ(zorticket::keyChecking(std::string(26, 'A')), std::string(26, 'A') + "======");
    EXPECT_EQ(zorticket::keyChecking("ABC="), "ABC=====");
}

TEST(OpenAESGCM, EveryAESKeySize)
{
    for (size_t size : {16u, 24u, 32u}) {
        const auto key = randomBytes(size);
        const Sealed s = seal(key, kContent);
        std::vector<unsigned char> sealed = s.ciphertext;
        sealed.insert(sealed.end(), s.tag.begin(), s.tag.end());
        std::vector<unsigned char> plain;
        const auto opened = zorticket::openAESGCM(key, s.nonce, sealed, plain);
        ASSERT_TRUE(opened.has_value()) << size << ": " << opened.error().Text();
        EXPECT_EQ(std::string(plain.begin(), plain.end()), kContent) << size;

        // Changes one bit of the tag's last byte. The buffer still holds the text from the
        // successful open, so the emptiness check below shows that a failed open clears it.
        sealed.back() ^= 1;
        const auto tampered = zorticket::openAESGCM(key, s.nonce, sealed, plain);
        ASSERT_FALSE(tampered.has_value()) << size;
        EXPECT_EQ(tampered.error().Text(), "message authentication failed");
        EXPECT_TRUE(plain.empty());
    }
}

TEST(DecryprionContent, OpensTheLinksKey)
{
    const auto key = randomBytes(16);
    const auto got = zorticket::decryprionContent(linkKey(key), seal(key, kContent).Text());
    ASSERT_TRUE(got.has_value()) << got.error().Text();
    expectContent(*got);
    // The account text has four fields. The type and the address are added later, by convertBody()
    // and ZorClientRequest().
    EXPECT_EQ(got->size(), 4u);  // nothing added here
}

TEST(DecryprionContent, KeyWithOrWithoutPadding)
{
    const auto key = randomBytes(16);
    const std::string bare = linkKey(key);
    // 16 bytes are 128 bits, and at 5 bits a character that takes 26. Six '=' bring it to 32, just
    // within the length limit.
    ASSERT_EQ(bare.size(), 26u);
    const std::string sealed = seal(key, kContent).Text();
    EXPECT_TRUE(zorticket::decryprionContent(bare, sealed).has_value());
    EXPECT_TRUE(zorticket::decryprionContent(bare + "======", sealed).has_value());
}

TEST(DecryprionContent, RefusesBadInput)
{
    const auto key = randomBytes(16);
    const std::string k = linkKey(key);
    const Sealed good = seal(key, kContent);
    const std::string n = urlBase64(good.nonce), c = urlBase64(good.ciphertext), t = urlBase64(good.tag);
    Sealed flipped = good;
    flipped.tag[0] ^= 1;

    struct Case {
        std::string name, key, content, error;  // empty error: any text
    };
    // The broken pieces are placed so that the reported position tells which was decoded first.
    // With a '!' behind the ciphertext and in both other pieces, the position equals the
    // ciphertext's length. For "AAAA!" and "!" the nonce would report 4 and the tag 0, so 0 shows
    // the tag was decoded before the nonce. A 16-byte tag takes 24 base64 characters, so an extra
    // ".x" fails at byte 24.
    for (const Case& x : {
             // The limit is on characters: 33 are refused by length. Exactly 32 pass it but decode
             // to 32 * 5 / 8 = 20 bytes, which is no AES key size. In "AB1" the 1 is outside the
             // base32 alphabet, at index 2.
             Case{"key of 33", std::string(33, 'A'), good.Text(), "len key more 32 symbols"},
             // A 24- or 32-byte key takes 39 or 52 characters, above the limit.
             Case{"24-byte key", linkKey(randomBytes(24)), good.Text(), "len key more 32 symbols"},
             Case{"key of 32 gives 20 bytes", std::string(32, 'A'), good.Text(), "invalid AES key size 20"},
             Case{"key not base32", "AB1", good.Text(), "illegal base32 data at input byte 2"},
             Case{"two pieces", k, n + "." + c, "activation link don't have 3 parts"},
             Case{"one piece", k, "", "activation link don't have 3 parts"},
             Case{"fourth dot stays in the tag", k, good.Text() + ".x", "illegal base64 data at input byte 24"},
             Case{"ciphertext decoded first", k, "!." + c + "!." + t + "!", "illegal base64 data at input byte " +
                                                                                std::to_string(c.size())},
             Case{"tag before nonce", k, "AAAA!." + c + ".!", "illegal base64 data at input byte 0"},
             Case{"nonce of 8 bytes", k, seal(key, kContent, 8).Text(), "invalid nonce length 8, want 12 bytes"},
             Case{"tampered tag", k, flipped.Text(), "message authentication failed"},
             Case{"wrong key", linkKey(randomBytes(16)), good.Text(), "message authentication failed"},
             Case{"sealed data shorter than a tag", k, n + ".." + urlBase64({1, 2, 3}), "message authentication failed"},
             Case{"plaintext not json", k, seal(key, "otpauth://x").Text(), ""},
             Case{"plaintext an array", k, seal(key, "[1]").Text(), "cannot read a JSON array as an object"},
         }) {
        const auto got = zorticket::decryprionContent(x.key, x.content);
        ASSERT_FALSE(got.has_value()) << x.name;
        if (!x.error.empty()) {
            EXPECT_EQ(got.error().Text(), x.error) << x.name;
        }
    }
}

TEST(DecryprionContent, TagMayBeSplitAnywhereInTheSealedData)
{
    // The open works on ciphertext||tag, so only the joined bytes count.
    const auto key = randomBytes(16);
    Sealed s = seal(key, kContent);
    // Moves the last three ciphertext bytes to the front of the tag, which grows from 16 to 19
    // bytes. The copy must come before the resize, which drops those bytes.
    s.tag.insert(s.tag.begin(), s.ciphertext.end() - 3, s.ciphertext.end());
    s.ciphertext.resize(s.ciphertext.size() - 3);
    const auto got = zorticket::decryprionContent(linkKey(key), s.Text());
    ASSERT_TRUE(got.has_value()) << got.error().Text();
    expectContent(*got);
}

TEST(ConvertBody, ReadsTheAnswerByStatus)
{
    const auto key = randomBytes(16);
    const std::string k = linkKey(key);
    const std::string sealed = seal(key, kContent).Text();
    const std::string checkLink = i18n::T("zorticket.check_link");
    struct Case {
        std::string name;
        long code;
        std::string body, key;
        std::string error;  // empty: success
        std::string type = "";
    };
    // The key decides what form the account must have: with a key it must be encrypted text,
    // without one a JSON object. When both fields are present mobileotp wins and the "junk" in
    // mobileauth causes no error. A 500 gives the message from its body, or the status text if
    // there is none, while a 404 gives the status text although its body is not JSON.
    for (const Case& c : {
             Case{"encrypted otp", 200, R"({"mobileotp":")" + sealed + R"(","x":1})", k, "", "mobileotp"},
             Case{"encrypted auth", 200, R"({"mobileauth":")" + sealed + R"("})", k, "", "mobileauth"},
             Case{"both: otp wins", 200, R"({"mobileauth":"junk","mobileotp":")" + sealed + R"("})", k, "",
                  "mobileotp"},
             Case{"plain object without key", 200, R"({"mobileauth":)" + kContent + "}", "", "", "mobileauth"},
             Case{"string without key", 200, R"({"mobileotp":")" + sealed + R"("})", "", checkLink},
             Case{"number without key", 200, R"({"mobileotp":3})", "", checkLink},
             Case{"object with key", 200, R"({"mobileotp":)" + kContent + "}", k,
                  "the activation answer's \"mobileotp\" is not encrypted text"},
             Case{"null with key", 200, R"({"mobileotp":null})", k,
                  "the activation answer's \"mobileotp\" is not encrypted text"},
             Case{"no account", 200, R"({"other":1})", k, "the activation answer holds no account"},
             Case{"array", 200, R"([1])", k, "cannot read a JSON array as an object"},
             Case{"500 message", 500, R"({"message":"request expired"})", k, "request expired"},
             Case{"500 without message", 500, R"({"msg":"x"})", k, "500 Internal Server Error"},
             Case{"404", 404, "<html>", k, "404 Not Found"},
         }) {
        const std::string status = c.code == 200   ? "200 OK"
                                   : c.code == 500 ? "500 Internal Server Error"
                                                   : "404 Not Found";
        const auto got = zorticket::convertBody(c.body, c.code, status, c.key);
        if (c.error.empty()) {
            ASSERT_TRUE(got.has_value()) << c.name << ": " << got.error().Text();
            expectContent(*got);
            EXPECT_EQ(got->at("type"), c.type) << c.name;
        } else {
            ASSERT_FALSE(got.has_value()) << c.name;
            EXPECT_EQ(got.error().Text(), c.error) << c.name;
        }
    }
}

// The reader's error names the token it stopped in; in an account's content
// that is the otpauth link with its secret, which must not reach the error
// the user sees and the log keeps. What went wrong is still said.
TEST(ConvertBody, ABrokenAccountKeepsItsSecretOutOfTheError)
{
    const auto key = randomBytes(16);
    // The text ends inside the otp string, with no closing quote, so the parser stops in the very
    // token that holds the secret.
    const std::string cut = R"({"otp":"otpauth://totp/Org:alice?secret=JBSWY3DPEHPK3PXP)";
    // In the plain case the answer itself is the broken JSON. In the sealed case the answer parses
    // and decrypts, and the fault appears only in the text inside.
    for (const auto& [name, body, k] : {
             std::tuple{"plain", R"({"mobileotp":)" + cut, std::string()},
             std::tuple{"sealed", R"({"mobileauth":")" + seal(key, cut).Text() + R"("})", linkKey(key)},
         }) {
        const auto got = zorticket::convertBody(body, 200, "200 OK", k);
        ASSERT_FALSE(got.has_value()) << name;
        EXPECT_NE(got.error().Text().find("syntax error"), std::string::npos) << name << ": " << got.error().Text();
        // Half of the secret is searched for, so a shortened quote of the token is caught as well.
        EXPECT_EQ(got.error().Text().find("JBSWY3DP"), std::string::npos) << name << ": " << got.error().Text();
    }
}

class ZorClientTest : public ::testing::Test {
protected:
    parseurl::ZorURL link(const std::string& key)
    {
        return parseurl::ZorURL{"0f1e2d3c", server.Address(), key, "6"};
    }

    TestServer server;
    zorticket::ZorClient zc;
};

TEST_F(ZorClientTest, ActivatesAnEncryptedAccount)
{
    // The request body carries the current language, so it is fixed here to make the body
    // comparable.
    testsupport::ScopedLanguage language("en");
    const auto key = randomBytes(16);
    server.SetReply({200, R"({"mobileauth":")" + seal(key, kContent).Text() + R"("})"});

    const auto got = zc.ZorClientRequest(link(linkKey(key)), {});

    ASSERT_TRUE(got.has_value()) << got.error().Text();
    expectContent(*got);
    EXPECT_EQ(got->at("type"), "mobileauth");
    EXPECT_EQ(got->at("address"), server.Address());
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Path, "/register");
    EXPECT_EQ(seen[0].ContentType, "application/json");
    EXPECT_EQ(seen[0].Body, R"({"reqID":"0f1e2d3c","pin":"","language":"en"})");
}

TEST_F(ZorClientTest, DecryptedAnswerParsesIntoTheTicket)
{
    const auto key = randomBytes(16);
    // Written with lower-case secret and algorithm and an escaped space, so the ticket shows that
    // parsing turns them into upper case and "Org Inc".
    const std::string content =
        R"({"otp":"otpauth://totp/Org%20Inc:alice?secret=jbswy3dpehpk3pxp&algorithm=sha256&digits=8&period=60",)"
        R"("tokenUID":"t-1","authkey":"k"})";
    server.SetReply({200, R"({"mobileauth":")" + seal(key, content).Text() + R"("})"});

    const auto answer = zc.ZorClientRequest(link(linkKey(key)), {});
    ASSERT_TRUE(answer.has_value()) << answer.error().Text();
    const auto ticket = parseurl::ParseOtpauthURL(*answer);
    ASSERT_TRUE(ticket.has_value()) << ticket.error().Text();

    EXPECT_EQ(ticket->Type, "totp");
    EXPECT_EQ(ticket->Issuer, "Org Inc");
    EXPECT_EQ(ticket->Account, "alice");
    EXPECT_EQ(ticket->RawSecret, "JBFHX9CSUMMI2IFV");
    EXPECT_EQ(ticket->Algorithm, "SHA256");
    EXPECT_EQ(ticket->Digits, 8);
    EXPECT_EQ(ticket->Totp.Period, 60);
    // The address and the account type come from the entries added to the answer, not from the
    // sealed text.
    EXPECT_EQ(ticket->AT.Address, server.Address());
    EXPECT_EQ(ticket->AT.Authkey, "k");
    EXPECT_EQ(ticket->AT.TypeAccount, "mobileauth");
    EXPECT_EQ(ticket->AT.TokenUID, "t-1");
    EXPECT_EQ(ticket->PAT.State, parseurl::StatePushReady);
    EXPECT_TRUE(ticket->PAT.GenTime.IsZero());
}

TEST_F(ZorClientTest, ServerFailuresBecomeErrors)
{
    struct Case {
        Reply reply;
        std::string error;  // empty: any text
    };
    // The link has no key, so no case fails on decoding one. A 204 counts as a failure although it
    // is in the 2xx range, and an encrypted account without a key gives the check-link text.
    for (const Case& c : {
             Case{{500, R"({"message":"unknown request"})"}, "unknown request"},
             Case{{500, ""}, ""},
             Case{{404, "gone"}, "404 Not Found"},
             Case{{204, ""}, "204 No Content"},
             Case{{200, "not json"}, ""},
             Case{{200, R"({"mobileotp":"bm9uY2U.Y2lwaGVy.dGFn"})"}, i18n::T("zorticket.check_link")},
         }) {
        server.SetReply(c.reply);
        const auto got = zc.ZorClientRequest(link(""), {});
        ASSERT_FALSE(got.has_value()) << c.reply.Body;
        EXPECT_FALSE(got.error().Text().empty());
        if (!c.error.empty()) {
            EXPECT_EQ(got.error().Text(), c.error) << c.reply.Body;
        }
    }
    // 500 with an empty body: the reader's end-of-input error.
    server.SetReply({500, ""});
    EXPECT_NE(zc.ZorClientRequest(link(""), {}).error().Text().find("end of input"), std::string::npos);
}

TEST_F(ZorClientTest, PlainAccountWithoutKey)
{
    server.SetReply({200, R"({"mobileotp":)" + kContent + "}"});
    parseurl::ZorURL l = link("");
    l.Address += "/";  // used as given: the path doubles its slash
    const auto got = zc.ZorClientRequest(l, {});
    ASSERT_TRUE(got.has_value()) << got.error().Text();
    expectContent(*got);
    EXPECT_EQ(got->at("type"), "mobileotp");
    EXPECT_EQ(got->at("address"), l.Address);
    EXPECT_EQ(server.Requests().at(0).Path, "//register");
}

// The server counts an activation as used once it has answered: whatever
// can be found wrong here must be found before it is asked.
TEST_F(ZorClientTest, LocalFaultsSendNothing)
{
    // If a request did go out, this message would come back and differ from the expected text.
    server.SetReply({500, R"({"message":"unknown or already used activation"})"});
    parseurl::ZorURL noAddress = link(linkKey(randomBytes(16)));
    noAddress.Address.clear();
    // A trailing line break makes the key 27 characters; padding brings it to 32, within the
    // limit, so the fault shows only in decoding. Ten bytes encode to exactly 16 characters and
    // decode without error, but 10 is no AES key size.
    const std::pair<parseurl::ZorURL, std::string> cases[] = {
        {noAddress, "address is empty"},
        {link(linkKey(randomBytes(16)) + "\n"), "illegal base32 data at input byte 31"},
        {link("AB1"), "illegal base32 data at input byte 2"},
        {link(std::string(33, 'A')), "len key more 32 symbols"},
        {link(std::string(32, 'A')), "invalid AES key size 20"},
        {link(linkKey(randomBytes(10))), "invalid AES key size 10"},
    };
    for (const auto& [l, error] : cases) {
        const auto got = zc.ZorClientRequest(l, {});
        ASSERT_FALSE(got.has_value()) << l.Key;
        EXPECT_EQ(got.error().Text(), error) << l.Key;
    }
    EXPECT_TRUE(server.Requests().empty());
}

// The answer carries the account's secret and its push key, encrypted or,
// for a link without a key, in plain text; the content key opens it. Once
// the ticket is made, no block the activation freed may hold any of them.
TEST_F(ZorClientTest, ActivationLeavesNoSecretInFreedMemory)
{
    // Long enough that the usual standard libraries keep it, like the push key, in a heap block
    // and not inside the string object; only then can a freed block hold it.
    const std::string secret = "JBMRJ6EKCWZR0FQOGWITP2VPTILP1DCI";
    const std::string authkey = "push-key-0123456789-abcdefghijklmnopqrstuvwxyz";
    const std::string content = R"({"otp":"otpauth://totp/Org:alice?secret=)" + secret +
                                R"(&digits=8","tokenUID":"t-1","authkey":")" + authkey + R"("})";
    const auto key = randomBytes(16);
    // The raw key goes into a string so it can serve as a marker beside the two texts; the
    // iterator pair keeps its length even if a byte is zero.
    const std::string keyBytes(key.begin(), key.end());
    for (const bool encrypted : {true, false}) {
        server.SetReply({200, encrypted ? R"({"mobileauth":")" + seal(key, content).Text() + R"("})"
                                        : R"({"mobileauth":)" + content + "}"});
        const parseurl::ZorURL l = link(encrypted ? linkKey(key) : "");
        for (const std::string& marker : {secret, authkey, keyBytes}) {
            // A moved-from string keeps all but its first byte.
            testsupport::FreedScan scan(marker.substr(1));
            {
                auto answer = zc.ZorClientRequest(l, {});
                ASSERT_TRUE(answer.has_value()) << answer.error().Text();
                auto ticket = parseurl::ParseOtpauthURL(*answer);
                ASSERT_TRUE(ticket.has_value()) << ticket.error().Text();
                ASSERT_EQ(ticket->AT.Authkey, authkey);
                // These two strings belong to the caller, who has to wipe them; unwiped, their own
                // release would count as a hit.
                global::Wipe(ticket->RawSecret);
                global::Wipe(ticket->AT.Authkey);
            }
            // The length names the marker without printing it: 32 for the secret, 46 for the push
            // key, 16 for the content key.
            EXPECT_EQ(scan.Hits(), 0u) << (encrypted ? "encrypted, " : "plain, ") << "marker " << marker.size();
        }
    }
}

TEST_F(ZorClientTest, AddressThatIsNoURL)
{
    // The port is no number, so the failure comes when the request is created, not when
    // connecting.
    parseurl::ZorURL l = link("");
    l.Address = "http://127.0.0.1:port";
    EXPECT_EQ(zc.ZorClientRequest(l, {}).error().Text(), "can't create request");
}

}  // namespace
