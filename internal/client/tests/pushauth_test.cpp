/*
 * Checks how the answer to a push login is built, signed, sent and judged. The signature, time and
 * body tests call the free functions directly; expected signatures come from a separate libcrypto
 * computation, and a fixed clock lets whole bodies be compared byte for byte. The fixture tests
 * send an answer through a client to a local test server, which is given its reply before the call
 * and asked afterwards what it received. Where a test compares a device time, a ZoneGuard must be
 * alive during the call, because the expected text holds the local hour and offset.
 */
#include "client/pushauth/pushauth.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "tests/support/freedscan.h"
#include "tests/support/zoneguard.h"
#include "testserver.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using clienttest::Reply;
using clienttest::TestServer;
using testsupport::ZoneGuard;

// 2025-03-07 11:05:09.042999 UTC
const system_clock::time_point kMoment = sys_days{2025y / March / 7} + 11h + 5min + 9s + 42999us;

// The moment is captured by value, so the clock outlives the argument and gives the same instant
// at each call.
pushauth::Clock fixedClock(system_clock::time_point t)
{
    return [t] { return t; };
}

// The answer's signature worked out here, straight from libcrypto: standard
// Base64 of HMAC-SHA256 of `message` keyed with the key text's bytes.
std::string expectedHmac(std::string_view message, std::string_view key)
{
    // EVP_MAX_MD_SIZE has room for any digest; HMAC reports the length really written, 32 bytes
    // for SHA-256, through `size`.
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    static const unsigned char kEmpty = 0;
    // An empty string_view may hold a null pointer, so an empty key is passed as a real address
    // with length 0.
    const unsigned char* keyBytes = key.empty() ? &kEmpty : reinterpret_cast<const unsigned char*>(key.data());
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    if (HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()), bytes, message.size(), mac, &size) == nullptr) {
        // ADD_FAILURE records the failure and lets the function go on; an ASSERT macro would not
        // compile here, as it returns without a value.
        ADD_FAILURE() << "libcrypto refused the HMAC";
        return {};
    }
    // Base64 takes 4 characters for each started group of 3 bytes, and EVP_EncodeBlock adds a NUL:
    // 32 bytes need 4 * 11 + 1 = 45.
    std::string base64(4 * ((size + 2) / 3) + 1, '\0');
    // The returned length leaves out the NUL (44 for a 32-byte MAC), so the resize below cuts it
    // off.
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), mac, static_cast<int>(size));
    base64.resize(static_cast<std::size_t>(length));
    return base64;
}

TEST(HmacString, KeyedWithTheKeyTextsBytes)
{
    // RFC 4231 test case 2.
    EXPECT_EQ(pushauth::hmacString("what do ya want for nothing?", "Jefe"),
              "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
    // An empty message with an empty key is no error and still gives a full-length signature.
    EXPECT_EQ(pushauth::hmacString("", ""), "thNnmggU2ex3L5XXeMNfxf8Wl8STcVZTxscSFEKSxa0=");
    // A key that looks like Base32 is still used as text.
    EXPECT_NE(pushauth::hmacString("m", "JBSWY3DP"), pushauth::hmacString("m", "Hello"));
}

// Zone strings here are in POSIX form, which counts hours west of UTC: MSK-3 lies three hours
// east, so 11:05 UTC prints as 14:05 with +03:00. IST-5:30 and NST3:30 cover offsets that are not
// whole hours, on both sides of UTC.
TEST(DeviceTime, LocalZoneWithCutMilliseconds)
{
    struct Case {
        const char* zone;
        system_clock::time_point t;
        std::string want;
    };
    // Microseconds are cut and not rounded: 42999us prints as 042, and 999us as 000. The moment 1
    // ms before the epoch must borrow from the second before it and print 23:59:59,999; cutting
    // towards zero would leave a negative millisecond part.
    for (const Case& c : {
             Case{"UTC0", kMoment, "2025-03-07 11:05:09,042+00:00"},
             Case{"MSK-3", kMoment, "2025-03-07 14:05:09,042+03:00"},
             Case{"EST5", kMoment, "2025-03-07 06:05:09,042-05:00"},
             Case{"IST-5:30", kMoment, "2025-03-07 16:35:09,042+05:30"},
             Case{"NST3:30", kMoment, "2025-03-07 07:35:09,042-03:30"},
             Case{"UTC0", sys_days{2025y / January / 1} + 999ms, "2025-01-01 00:00:00,999+00:00"},
             Case{"UTC0", sys_days{2025y / January / 1} + 999us, "2025-01-01 00:00:00,000+00:00"},
             Case{"UTC0", system_clock::time_point(-1ms), "1969-12-31 23:59:59,999+00:00"},
         }) {
        ZoneGuard zone(c.zone);
        EXPECT_EQ(pushauth::deviceTime(c.t), c.want) << c.zone;
    }
}

// The body tests never connect to this address, and the fixture replaces it with the server's own.
// The authkey only keys the signature and appears in no expected body; its special characters must
// reach the HMAC unescaped.
const pushauth::AnswerData kData{
    {"tokenUID", "tok:1"}, {"sessionID", "sess:2"}, {"address", "http://unused"},
    {"authkey", "k3y<&>"}, {"totp", "123456"},
};

// The body is compared as text, so the order of the members is part of what is checked, not just
// their values.
TEST(AnswerBody, ApprovalByteForByte)
{
    ZoneGuard zone("MSK-3");
    // Signed: token, session, the decision and the code, colon-separated.
    const std::string hmac = expectedHmac("tok:1:sess:2:true:123456", "k3y<&>");
    EXPECT_EQ(pushauth::choiseAnswer(kData, true, fixedClock(kMoment)),
              R"({"tokenUID":"tok:1","accepted":true,"valueotp":"123456","sessionID":"sess:2",)"
              R"("hmac":")" + hmac + R"(","deviceTime":"2025-03-07 14:05:09,042+03:00"})");
}

// Without a "totp" entry the code counts as empty text. The signed message keeps the colon before
// it, "tok:1:sess:2:true:", and the body still carries "valueotp" as an empty string.
TEST(AnswerBody, ApprovalWithoutCodeSignsTrailingColon)
{
    ZoneGuard zone("UTC0");
    pushauth::AnswerData data = kData;
    data.erase("totp");
    const std::string hmac = expectedHmac("tok:1:sess:2:true:", "k3y<&>");
    EXPECT_EQ(pushauth::prepareTrueAnswerBody(data, fixedClock(kMoment)),
              R"({"tokenUID":"tok:1","accepted":true,"valueotp":"","sessionID":"sess:2",)"
              R"("hmac":")" + hmac + R"(","deviceTime":"2025-03-07 11:05:09,042+00:00"})");
}

TEST(AnswerBody, DeclineHasFourMembers)
{
    // A decline carries no device time, so its builder has no reason to read the clock; this flag
    // shows whether it did.
    bool clockRead = false;
    const pushauth::Clock clock = [&] {
        clockRead = true;
        return kMoment;
    };
    EXPECT_EQ(pushauth::choiseAnswer(kData, false, clock),
              R"({"tokenUID":"tok:1","accepted":false,"sessionID":"sess:2",)"
              R"("hmac":")" + expectedHmac("tok:1:sess:2:false", "k3y<&>") + R"("})");
    EXPECT_FALSE(clockRead);
    // Missing keys read as empty texts; an empty key signs too.
    EXPECT_EQ(pushauth::prepareFalseAnswerBody({}),
              R"({"tokenUID":"","accepted":false,"sessionID":"","hmac":")" + expectedHmac("::false", "") + R"("})");
}

// Each test gets a fresh server and client, so a clock or signer replaced in one test does not
// carry over to the next.
class PushAuthTest : public ::testing::Test {
protected:
    // Passing false empties the address, which leads to the error raised before anything is sent.
    pushauth::AnswerData data(bool withAddress = true)
    {
        pushauth::AnswerData d = kData;
        d["address"] = withAddress ? server.Address() : "";
        return d;
    }

    TestServer server;
    pushauth::PushAuthClient pac;
};

TEST_F(PushAuthTest, SendsTheSignedAnswerAndClosesTheConnection)
{
    ZoneGuard zone("UTC0");
    pac.Now = fixedClock(kMoment);
    server.SetReply({200, "anything at all"});
    ASSERT_TRUE(pac.UserAnswerRequest(data(), true).has_value());
    const auto seen = server.Requests();
    // This must stop the test on a wrong count, since the lines below index the first request.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Path, "/acceptToken");
    EXPECT_EQ(seen[0].ContentType, "application/json");
    EXPECT_EQ(seen[0].Connection, "close");
    EXPECT_EQ(seen[0].Body, R"({"tokenUID":"tok:1","accepted":true,"valueotp":"123456","sessionID":"sess:2",)"
                            R"("hmac":")" + expectedHmac("tok:1:sess:2:true:123456", "k3y<&>") +
                                R"(","deviceTime":"2025-03-07 11:05:09,042+00:00"})");
}

// An answer goes out signed or not at all: a server must never see an
// approval it cannot check.
TEST_F(PushAuthTest, AnAnswerThatCannotBeSignedIsNotSent)
{
    // The server would accept the answer, so an error below can only come from the signer.
    server.SetReply({200, ""});
    pac.Sign = [](std::string_view, std::string_view) -> global::Result<std::string> {
        return global::Fail("no libcrypto");
    };
    // A decline is signed as well, so both decisions must fail with the signer's own error.
    for (const bool accepted : {true, false}) {
        const auto sent = pac.UserAnswerRequest(data(), accepted);
        ASSERT_FALSE(sent.has_value()) << accepted;
        EXPECT_EQ(sent.error().Text(), "no libcrypto");
    }
    EXPECT_TRUE(server.Requests().empty());
}

// A 200 is success whatever its body holds. For a 500 the server's "message" becomes the error if
// it is a string; otherwise, as for the other statuses here, the error is built from the status
// line. The 404 shows that its message is not used.
TEST_F(PushAuthTest, StatusDecidesTheOutcome)
{
    struct Case {
        Reply reply;
        std::string error;  // empty: success
    };
    for (const Case& c : {
             // The third body is twice the answer limit and still succeeds, so a 200 must not be
             // subjected to the size check here.
             Case{{200, ""}, ""},
             Case{{200, "not json"}, ""},
             Case{{200, std::string(2 * client::kMaxAnswerSize, 'x')}, ""},
             Case{{500, R"({"message":"session expired"})"}, "session expired"},
             Case{{500, R"({"message":["x"]})"}, "Server error, status: 500 Internal Server Error"},
             Case{{204, ""}, "Server error, status: 204 No Content"},
             Case{{404, R"({"message":"ignored"})"}, "Server error, status: 404 Not Found"},
         }) {
        server.SetReply(c.reply);
        // The capture spans just the call, so the log holds what the client wrote and nothing from
        // the checks.
        testing::internal::CaptureStderr();
        const auto got = pac.UserAnswerRequest(data(), false);
        const std::string log = testing::internal::GetCapturedStderr();
        if (c.error.empty()) {
            // The streamed text is evaluated only when the check fails, which is when `got` does
            // hold an error.
            EXPECT_TRUE(got.has_value()) << c.reply.Status << ": " << got.error().Text();
            EXPECT_EQ(log, "");
        } else {
            ASSERT_FALSE(got.has_value()) << c.reply.Status;
            EXPECT_EQ(got.error().Text(), c.error);
            // One log line that ends with the error's text.
            EXPECT_TRUE(log.ends_with(" " + c.error + "\n")) << log;
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        }
    }
}

// A 500 has its body read for a message. An empty body cannot be parsed, and the parse error is
// returned in place of the status text.
TEST_F(PushAuthTest, BrokenServerAnswerIsTheReadersError)
{
    server.SetReply({500, ""});
    const auto got = pac.UserAnswerRequest(data(), true);
    ASSERT_FALSE(got.has_value());
    EXPECT_NE(got.error().Text().find("end of input"), std::string::npos) << got.error().Text();
}

// The request helper's own errors (request_test.cpp) reach the caller
// unlogged; only the server's refusal is logged.
TEST_F(PushAuthTest, EarlyAndTransportFailuresAreNotLogged)
{
    pushauth::AnswerData closed = data();
    closed["address"] = clienttest::ClosedAddress();
    pushauth::AnswerData bad = data();
    // The port is not a number, so no request can be formed from this address.
    bad["address"] = "http://127.0.0.1:port";

    // One capture covers three failures: an empty address, a refused connection and an invalid
    // URL. The results are examined after it ends.
    testing::internal::CaptureStderr();
    const auto empty = pac.UserAnswerRequest(data(false), true);
    const auto refused = pac.UserAnswerRequest(closed, true);
    const auto invalid = pac.UserAnswerRequest(bad, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().Text(), "address is empty");
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().Text().starts_with("Post \"")) << refused.error().Text();
    ASSERT_FALSE(invalid.has_value());
    EXPECT_EQ(invalid.error().Text(), "can't create request");
}

TEST_F(PushAuthTest, AuthkeyIsNotLeftInFreedMemory)
{
    pushauth::AnswerData d = data();
    d["authkey"] = std::string(48, 'K');  // too long to live inside a string object
    server.SetReply({200, ""});
    // The scan starts once the key is in place. `d` still owns its copy when the hits are read, so
    // that copy has not been freed; the three calls between must wipe the copies they release.
    testsupport::FreedScan scan(d["authkey"]);
    EXPECT_FALSE(pushauth::choiseAnswer(d, true, fixedClock(kMoment)).value().empty());
    EXPECT_FALSE(pushauth::choiseAnswer(d, false, fixedClock(kMoment)).value().empty());
    EXPECT_TRUE(pac.UserAnswerRequest(d, true).has_value());
    EXPECT_EQ(scan.Hits(), 0u);
}

}  // namespace
