#include <cstring>

#include <gtest/gtest.h>

#include "dynload/dynload.h"

namespace {

using dynload::Binder;
using dynload::Library;

TEST(Library, MissingLibraryNamesItself)
{
    auto lib = Library::Open("libvestrel-no-such-library.so.9");
    ASSERT_FALSE(lib);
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
    bind(first, "vestrel_missing_first");
    bind(length, "strlen");
    bind(second, "vestrel_missing_second");
    auto done = bind.Done();
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), "libc.so.6 lacks the function vestrel_missing_first (a newer version is needed)");
    EXPECT_EQ(first, nullptr);
    EXPECT_NE(length, nullptr);
}

}  // namespace
