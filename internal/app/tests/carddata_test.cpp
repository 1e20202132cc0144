#include <chrono>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "app/core/service.h"
#include "app/core/shared.h"
#include "tests/support/servicefixture.h"
#include "tests/support/tickets.h"

namespace {

using namespace std::chrono_literals;
using parseurl::OtpURL;

OtpURL ticket(std::string type, std::string typeAccount, std::string address)
{
    OtpURL t = testsupport::TotpTicket();
    t.Type = std::move(type);
    t.AT.TypeAccount = std::move(typeAccount);
    t.AT.Address = std::move(address);
    return t;
}

class CardDataTest : public ::testing::Test {
protected:

    void add(OtpURL t)
    {
        service->vault().Change([&](store::UserData& data) {
            data.Tickets.push_back(std::make_shared<OtpURL>(std::move(t)));
        });
    }

    std::shared_ptr<app::ManualClock> clock = std::make_shared<app::ManualClock>();
    testsupport::ServiceOnTempFolder service{clock};
};

// Only a push account with a known server state takes that state; every
// other case is gray without an error.
TEST_F(CardDataTest, StatusDotColour)
{
    const auto failure = global::Error::New("timeout");
    service->SM.Store("https://up", {app::blue, std::nullopt});
    service->SM.Store("https://down", {app::red, failure});
    add(ticket("totp", "mobileauth", "https://up"));
    add(ticket("totp", "mobileauth", "https://down"));
    add(ticket("totp", "mobileauth", "https://unknown"));
    add(ticket("totp", "mobileotp", "https://down"));  // not a push account
    add(ticket("hotp", "", "https://down"));

    struct Case {
        std::int64_t position;
        app::Color colour;
        bool push;
        bool hasError;
    };
    const Case cases[] = {
        {0, app::blue, true, false}, {1, app::red, true, true},    {2, app::gray, true, false},
        {3, app::gray, false, false}, {4, app::gray, false, false}, {5, app::gray, false, false},
        {-1, app::gray, false, false},
    };
    for (const auto& c : cases) {
        const app::StateColor state = service->checkColorState(c.position);
        EXPECT_EQ(state.color, c.colour) << c.position;
        EXPECT_EQ(state.err.has_value(), c.hasError) << c.position;
        EXPECT_EQ(service->checkTypeAccount(c.position), c.push) << c.position;
    }
    EXPECT_TRUE(service->checkColorState(1).err->Is(failure));
}

TEST_F(CardDataTest, CardDataOfAPositionWithoutTicketIsEmpty)
{
    add(ticket("hotp", "", ""));
    const auto data = service->returnCardData(0);
    EXPECT_EQ(data.Issuer, "Issuer");
    EXPECT_EQ(data.Account, "account");
    EXPECT_EQ(data.Type, "hotp");
    for (std::int64_t position : {-1, 1}) {
        const auto none = service->returnCardData(position);
        EXPECT_TRUE(none.Issuer.empty() && none.Account.empty() && none.Type.empty()) << position;
        EXPECT_EQ(service->vault().TicketAt(position), nullptr);
    }
    EXPECT_EQ(service->vault().ticketCount(), 1u);
}

// The press reveals the code and rests the button for six seconds on the
// service clock; the counter is advanced even when the save fails.
TEST_F(CardDataTest, NextCodeRestsTheButtonSixSeconds)
{
    service.reopen(service.root() / "blocker" / "data");
    std::ofstream(service.root() / "blocker") << "x";  // the data folder cannot be made
    add(ticket("hotp", "", ""));

    service->nextHotpCode(0);
    EXPECT_EQ(service->hotpStateAt(0), true);
    EXPECT_EQ(service->vault().TicketAt(0)->Hotp.Counter, 1u);
    clock->Advance(5999ms);
    EXPECT_EQ(service->hotpStateAt(0), true);
    clock->Advance(1ms);
    EXPECT_EQ(service->hotpStateAt(0), false);
    EXPECT_EQ(clock->Pending(), 0u);
}

// A deletion moves the rows up; the revealed code, the press's counter step
// and the rest stay with the ticket, and the card moving into its row keeps
// its mask. RFC 4226 code for counter 5: 254676.
TEST_F(CardDataTest, HotpStateStaysWithItsTicketWhenRowsMove)
{
    const auto hotp = [](std::uint64_t counter) {
        OtpURL t = ticket("hotp", "", "");
        t.Hotp.Counter = counter;
        return t;
    };
    add(hotp(0));
    add(hotp(4));
    add(hotp(7));
    const auto removeFirst = [this] {
        service->vault().Change([&](store::UserData& data) {
            ASSERT_TRUE(data.RemoveTicket(0));
        });
    };

    service->nextHotpCode(1);
    removeFirst();
    EXPECT_EQ(service->hotpStateAt(0), true);
    EXPECT_EQ(service->updateHotpCode(0), "254676");
    EXPECT_EQ(service->hotpStateAt(1), std::nullopt);
    EXPECT_EQ(service->updateHotpCode(1), "_ _ _ _ _ _ ");
    EXPECT_EQ(service->vault().TicketAt(1)->Hotp.Counter, 7u);

    clock->Advance(6s);  // the rest ends on the ticket, not on its old row
    EXPECT_EQ(service->hotpStateAt(0), false);
    EXPECT_EQ(service->hotpStateAt(1), std::nullopt);

    removeFirst();  // the revealed one goes: its row's new card is masked
    EXPECT_EQ(service->hotpStateAt(0), std::nullopt);
    EXPECT_EQ(service->updateHotpCode(0), "_ _ _ _ _ _ ");
}

}  // namespace
