/*
 * Checks how a new ticket meets an existing list, and the one-value hand-over between threads. The
 * list rules are tested first on the free functions findDublicate and overwriteOrAppend, then
 * through Service, which applies them to its vault. The OneSlot tests run Take on a second thread
 * and pass its result back through a promise, so that a wait that never ends shows as a timeout of
 * the future.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/core/addTicket.h"
#include "app/core/oneslot.h"
#include "app/core/service.h"

namespace app {
namespace {

using namespace std::chrono_literals;

// Each call makes a new object, so a match in these tests can only come from equal contents, not
// from a shared pointer. The secret tells apart tickets of the same account.
store::TicketRef ticket(const std::string& issuer, const std::string& account, const std::string& secret = "A")
{
    auto t = std::make_shared<parseurl::OtpURL>();
    t->Issuer = issuer;
    t->Account = account;
    t->RawSecret = secret;
    return t;
}

TEST(FindDublicateTest, SameIssuerAndNameByteForByteFirstMatchWins)
{
    const std::vector<store::TicketRef> list = {ticket("Org", "alice"), ticket("Org", "bob"), ticket("", "alice"),
                                                ticket("Org", "bob", "B")};
    struct Case {
        const char* issuer;
        const char* account;
        std::optional<std::size_t> want;
    };
    const Case cases[] = {
        {"Org", "alice", 0},         {"Org", "bob", 1},  // the first of two equal ones
        {"", "alice", 2},            {"org", "alice", std::nullopt},  // case matters
        {"Org ", "alice", std::nullopt}, {"Org", "Alice", std::nullopt},
        {"Other", "bob", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.issuer) + ":" + c.account);
        EXPECT_EQ(findDublicate(list, *ticket(c.issuer, c.account)), c.want);
    }
    // An empty list has no duplicate, whatever the ticket.
    EXPECT_EQ(findDublicate({}, *ticket("Org", "alice")), std::nullopt);
}

TEST(OverwriteOrAppendTest, ReplacesOnlyTheSameAccountAtThatPosition)
{
    struct Case {
        const char* name;
        std::size_t position;
        bool replaced;
        std::vector<std::string> secrets;  // the list afterwards
    };
    // The list is alice(A), bob(B); the new ticket is bob with secret N.
    const Case cases[] = {
        {"the duplicate is still there", 1, true, {"A", "N"}},
        {"another account moved into the position", 0, false, {"A", "B", "N"}},
        {"the position is past the end", 2, false, {"A", "B", "N"}},
        {"far past the end", SIZE_MAX, false, {"A", "B", "N"}},
    };
    // Every case builds its own list, because the call under test changes it. SIZE_MAX is included
    // because a bounds check that adds one to the position would wrap to 0 and accept it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store::UserData data;
        data.AddTicket(ticket("Org", "alice", "A"));
        data.AddTicket(ticket("Org", "bob", "B"));
        EXPECT_EQ(overwriteOrAppend(data, c.position, ticket("Org", "bob", "N")), c.replaced);
        std::vector<std::string> secrets;
        for (const auto& t : data.Tickets) {
            secrets.push_back(t->RawSecret);
        }
        // Comparing all secrets in order also shows that the other tickets kept their places and
        // that nothing was added on a replacement.
        EXPECT_EQ(secrets, c.secrets);
    }
}

// The service's list changes mark the list as no longer "null" in the file,
// and a negative position (no duplicate) appends.
TEST(ServiceTicketListTest, AppendAndOverwriteKeepTheListRules)
{
    Service s(std::filesystem::path(::testing::TempDir()) / "addticket-unused");
    s.appendTicket(ticket("Org", "alice", "A"));
    EXPECT_FALSE(s.vault().Read([](const store::UserData& d) { return d.TicketsNull; }));
    EXPECT_EQ(s.checkDublicateToken(*ticket("Org", "alice")), std::pair(std::int64_t{0}, true));
    // Only the flag is compared; the test leaves open which position comes with a miss.
    EXPECT_EQ(s.checkDublicateToken(*ticket("Org", "bob")).second, false);

    EXPECT_TRUE(s.overwriteTicket(0, ticket("Org", "alice", "N")));
    // The list already holds this account at 0, yet -1 must not search for it: M is appended as a
    // second entry and N stays.
    EXPECT_FALSE(s.overwriteTicket(-1, ticket("Org", "alice", "M")));
    // The indexed reads below need both entries, so a wrong count ends the test here.
    ASSERT_EQ(s.vault().ticketCount(), 2u);
    EXPECT_EQ(s.vault().TicketAt(0)->RawSecret, "N");
    EXPECT_EQ(s.vault().TicketAt(1)->RawSecret, "M");
}

TEST(OneSlotTest, HandsTheFirstValueToTheWaitingThread)
{
    OneSlot<int> slot;
    std::promise<std::optional<int>> got;
    // Declared after the slot and the promise, so it is destroyed first: its destructor requests a
    // stop and joins, and the thread never uses either of them after their end.
    std::jthread taker([&](std::stop_token stop) { got.set_value(slot.Take(stop)); });
    auto result = got.get_future();
    // A slow start of the thread also ends in a timeout, so a busy machine cannot make this check
    // fail by mistake.
    EXPECT_EQ(result.wait_for(20ms), std::future_status::timeout) << "returned before a value was put";
    EXPECT_TRUE(slot.Put(1));
    // The second value is refused whether or not the taker has woken yet, so the result below is 1
    // in either order.
    EXPECT_FALSE(slot.Put(2));
    ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(result.get(), 1);
    // The value stays for a later look.
    EXPECT_EQ(slot.Take({}), 1);
}

TEST(OneSlotTest, StopEndsTheWaitWithoutAValue)
{
    OneSlot<int> slot;
    std::promise<std::optional<int>> got;
    std::jthread taker([&](std::stop_token stop) { got.set_value(slot.Take(stop)); });
    auto result = got.get_future();
    // The request may come before Take begins or while it waits; both must end with an empty
    // result.
    taker.request_stop();
    ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(result.get(), std::nullopt);
}

}  // namespace
}  // namespace app
