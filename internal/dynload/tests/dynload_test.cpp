/*
 * Tests run-time library loading against the real C library and against names that do not exist.
 * The Binder tests fill function pointers and check which missing name is reported. The LazyTable
 * tests use Counted, whose fill counter shows whether the table was filled once, both with threads
 * racing for it and after a failure.
 */
#include <cstring>
#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dynload/dynload.h"
#include "dynload/lazy.h"

namespace {

using dynload::Binder;
using dynload::LazyTable;
using dynload::Library;

TEST(Library, MissingLibraryNamesItself)
{
    auto lib = Library::Open("libvestrel-no-such-library.so.9");
    ASSERT_FALSE(lib);
    // Only the prefix is compared, because the rest is the loader's own text.
    EXPECT_NE(lib.error().find("libvestrel-no-such-library.so.9 could not be loaded: "), std::string::npos)
        << lib.error();
}

TEST(Binder, FillsTheTableFromTheLibrary)
{
    auto libc = Library::Open("libc.so.6");
    ASSERT_TRUE(libc) << libc.error();
    size_t (*length)(const char*) = nullptr;
    int (*compare)(const char*, const char*) = nullptr;
    Binder bind(*libc);
    bind(length, "strlen");
    bind(compare, "strcmp");
    // Asserted before the calls below, which would otherwise go through null pointers.
    ASSERT_TRUE(bind.Done());
    EXPECT_EQ(length("twelve chars"), 12u);
    EXPECT_LT(compare("a", "b"), 0);
}

TEST(Binder, ReportsTheFirstMissingFunction)
{
    auto libc = Library::Open("libc.so.6");
    ASSERT_TRUE(libc) << libc.error();
    size_t (*length)(const char*) = nullptr;
    void (*first)() = nullptr;
    void (*second)() = nullptr;
    Binder bind(*libc);
    // A found function stands between two missing ones, so the test shows that binding goes on
    // after a miss and that the later miss does not replace the first name.
    bind(first, "vestrel_missing_first");
    bind(length, "strlen");
    bind(second, "vestrel_missing_second");
    auto done = bind.Done();
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), "libc.so.6 lacks the function vestrel_missing_first (a newer version is needed)");
    EXPECT_EQ(first, nullptr);
    EXPECT_NE(length, nullptr);
}

// A table that counts its fills; the first fill fails when told to, and a
// second one would succeed, so a retry shows.
struct Counted {
    int fills = 0;
    size_t (*length)(const char*) = nullptr;
};

std::expected<void, std::string> fillFromLibc(Counted& table)
{
    ++table.fills;
    auto libc = Library::Open("libc.so.6");
    if (!libc) {
        return std::unexpected(libc.error());
    }
    Binder bind(*libc);
    // The pointer stays valid after the local Library object is gone, since an opened library is
    // not unloaded.
    bind(table.length, "strlen");
    return bind.Done();
}

std::expected<void, std::string> failFirst(Counted& table)
{
    // Only the first call fails. If LazyTable tried again, the second Load would succeed and the
    // test would notice.
    if (++table.fills == 1) {
        return std::unexpected("libvestrel-test.so.1 could not be loaded: gone");
    }
    return {};
}

// Threads that ask at once all find the table filled, by one fill.
TEST(LazyTable, FillsOnceForEveryThread)
{
    LazyTable<Counted> lazy(fillFromLibc);
    // Holds the eight threads until all have arrived, so that their Load calls overlap as far as
    // possible.
    std::latch start(8);
    // One int per thread: each writes its own element, so no lock is needed. The packed bits of a
    // vector<bool> would not allow that.
    std::vector<int> filled(8, 0);
    {
        // The block ends by joining the threads, so the results are read only after the last
        // write.
        std::vector<std::jthread> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                filled[i] = lazy.Load() && lazy.Get().length != nullptr && lazy.Get().length("four") == 4;
            });
        }
    }
    EXPECT_EQ(filled, std::vector<int>(8, 1));
    EXPECT_EQ(lazy.Get().fills, 1);
}

// A failed fill is the answer for good: the same error, no second try.
TEST(LazyTable, KeepsTheFirstFailure)
{
    LazyTable<Counted> lazy(failFirst);
    for (int call = 0; call < 2; ++call) {
        auto loaded = lazy.Load();
        ASSERT_FALSE(loaded) << call;
        EXPECT_EQ(loaded.error(), "libvestrel-test.so.1 could not be loaded: gone");
    }
    EXPECT_EQ(lazy.Get().fills, 1);
}

}  // namespace
