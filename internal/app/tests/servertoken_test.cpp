// Two organisations that both number their tokens: every lookup a server's
// answer drives must find that server's own ticket, never the other one's
// with the same token UID.

#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/core/service.h"
#include "app/core/shared.h"
#include "global/base32.h"
#include "tests/support/servicefixture.h"
#include "tests/support/tickets.h"

namespace {

using parseurl::OtpURL;

const std::string kA = "https://a.example";
const std::string kB = "https://b.example";

std::string base32(std::string_view plain)
{
    return global::Base32Encode({reinterpret_cast<const unsigned char*>(plain.data()), plain.size()});
}

// The RFC 6238 test secrets, so each account's code at 59 s is known.
OtpURL account(std::string name, std::string address, std::string tokenUID, std::string typeAccount,
               std::string algorithm)
{
    OtpURL t = testsupport::PushTicket(
        "Org", std::move(address), std::move(tokenUID), "key-" + name,
        algorithm == "SHA1"     ? base32("12345678901234567890")
        : algorithm == "SHA256" ? base32("12345678901234567890123456789012")
                                : base32("1234567890123456789012345678901234567890123456789012345678901234"));
    t.Account = std::move(name);
    t.Algorithm = std::move(algorithm);
    t.Digits = 8;
    t.AT.TypeAccount = std::move(typeAccount);
    return t;
}

class ServerTokenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // B's ticket comes first, so a lookup by token UID alone finds it.
        for (auto t : {account("b-push", kB, "7", "mobileauth", "SHA256"),
                       account("a-push", kA, "7", "mobileauth", "SHA1"),
                       account("a-plain", kA, "8", "mobileotp", "SHA512"),
                       account("b-plain", kB, "8", "mobileotp", "SHA256")}) {
            service->vault().Change(
                [&t](store::UserData& data) { data.AddTicket(std::make_shared<OtpURL>(std::move(t))); });
        }
    }

    static std::string name(const store::TicketRef& t) { return t ? t->Account : "none"; }

    testsupport::ServiceOnTempFolder service;
};

TEST_F(ServerTokenTest, LookupsMatchTheServerAsWellAsTheToken)
{
    struct Case {
        std::string address;
        std::string tokenUID;
        const char* push;    // checkPushtokenUID: push tickets only
        const char* record;  // ticketByTokenUID: any kind
        const char* code;    // totpToken at 59 s
    };
    const Case cases[] = {
        {kA, "7", "a-push", "a-push", "94287082"},
        {kB, "7", "b-push", "b-push", "46119246"},
        {kA, "8", "none", "a-plain", "90693936"},
        {kB, "8", "none", "b-plain", "46119246"},
        {"https://c.example", "7", "none", "none", ""},
        {kA + "/", "7", "none", "none", ""},
        {"", "7", "none", "none", ""},
    };
    const auto at59 = std::chrono::system_clock::time_point{std::chrono::seconds(59)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address + " " + c.tokenUID);
        const auto shown = service->checkPushtokenUID(c.address, c.tokenUID);
        EXPECT_EQ(name(shown.ticket), c.push);
        EXPECT_EQ(shown.found, shown.ticket != nullptr);
        if (shown.found) {
            EXPECT_EQ(service->vault().TicketAt(shown.position), shown.ticket);
            EXPECT_TRUE(service->checkAddress(shown, c.address));
        }
        EXPECT_EQ(name(service->ticketByTokenUID(c.address, c.tokenUID)), c.record);
        EXPECT_EQ(service->totpToken(c.address, c.tokenUID, at59), c.code);
    }
}

// The status dot reads the ticket's own server, whatever token it shares.
TEST_F(ServerTokenTest, EachDotShowsItsOwnServer)
{
    const auto failure = global::Error::New("refused");
    service->SM.Store(kA, {app::red, failure});
    service->SM.Store(kB, {app::blue, std::nullopt});
    const auto b = service->checkColorState(0);
    const auto a = service->checkColorState(1);
    EXPECT_EQ(b.color, app::blue);
    EXPECT_FALSE(b.err.has_value());
    EXPECT_EQ(a.color, app::red);
    ASSERT_TRUE(a.err.has_value());
    EXPECT_TRUE(a.err->Is(failure));
}

}  // namespace
