#include <thread>

#include <gtest/gtest.h>

#include "store/service.h"
#include "tickets.h"

namespace {

TEST(Iter, HandsOutEveryTicketInListOrder)
{
    store::Service s;
    s.Data.Tickets = {makeTicket("a"), makeTicket("b"), makeTicket("c")};

    const auto items = s.Iter();
    ASSERT_EQ(items.size(), 3u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].Index, static_cast<std::int64_t>(i));
        EXPECT_EQ(items[i].Value, s.Data.Tickets[i]);  // the same shared ticket
    }
    EXPECT_TRUE(store::Service().Iter().empty());
}

TEST(Iter, WalkHoldsNoLock)
{
    store::Service s;
    s.Data.Tickets = {makeTicket("a"), makeTicket("b"), makeTicket("c")};

    int seen = 0;
    for (const auto& item : s.Iter()) {
        ++seen;
        // A writer on another thread gets the lock in the middle of a walk;
        // the walk goes on over its snapshot.
        bool locked = false;
        std::thread writer([&] {
            locked = s.TryLock();
            if (locked) {
                s.Data.Tickets.push_back(makeTicket("new"));
                s.Unlock();
            }
        });
        writer.join();
        EXPECT_TRUE(locked) << "at item " << item.Index;
    }
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(s.Data.Tickets.size(), 6u);

    // A walk stopped after its first item leaves nothing locked.
    for (const auto& item : s.Iter()) {
        EXPECT_EQ(item.Index, 0);
        break;
    }
    ASSERT_TRUE(s.TryLock());
    s.Unlock();
    ASSERT_TRUE(s.TryRLock());
    s.RUnlock();
}

}  // namespace
