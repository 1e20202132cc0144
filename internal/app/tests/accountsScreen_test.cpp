#include <gtest/gtest.h>

#include <vector>

#include "app/core/accountsScreen.h"

namespace {

// Work that began on one showing of the accounts never counts for a later
// one, even once the accounts are back; each showing's closers run once,
// when it ends.
TEST(AccountsScreen, AnEpochEndsForGoodWhenTheAccountsLeave)
{
    app::AccountsScreen screen;
    EXPECT_EQ(screen.Current(), 0u);
    EXPECT_FALSE(screen.OnScreen(0));

    const auto first = screen.Show();
    EXPECT_TRUE(screen.OnScreen(first));
    std::vector<int> closed;
    screen.OnLeave([&] { closed.push_back(1); });
    const auto forgotten = screen.OnLeave([&] { closed.push_back(2); });
    screen.Forget(forgotten);

    screen.Leave();
    EXPECT_FALSE(screen.OnScreen(first));
    EXPECT_EQ(closed, std::vector<int>{1});
    const auto second = screen.Show();
    EXPECT_NE(second, first);
    EXPECT_FALSE(screen.OnScreen(first));

    // Built anew without leaving: still a new showing.
    screen.OnLeave([&] { closed.push_back(3); });
    const auto third = screen.Show();
    EXPECT_FALSE(screen.OnScreen(second));
    EXPECT_TRUE(screen.OnScreen(third));
    EXPECT_EQ(closed, (std::vector<int>{1, 3}));

    screen.Leave();
    screen.Leave();
    EXPECT_EQ(closed, (std::vector<int>{1, 3}));
    // A window opened off the accounts' screen closes at once.
    screen.OnLeave([&] { closed.push_back(4); });
    EXPECT_EQ(closed, (std::vector<int>{1, 3, 4}));
}

TEST(AccountsScreen, TheLockEndsTheEpochAndHoldsUntilUnlock)
{
    app::AccountsScreen screen;
    const auto shown = screen.Show();
    bool closed = false;
    screen.OnLeave([&] { closed = true; });
    screen.Lock();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(screen.OnScreen(shown));
    EXPECT_TRUE(screen.Locked());
    screen.Leave();
    EXPECT_TRUE(screen.Locked());
    screen.Unlock();
    EXPECT_FALSE(screen.Locked());
}

}  // namespace
