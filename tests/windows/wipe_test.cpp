// Wiping through the system's zeroing (wipe_windows.cpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "global/wipe.h"

namespace {

TEST(Wipe, ZeroesBytesAndWholeCapacity)
{
    std::array<unsigned char, 32> key;
    key.fill(0xA5);
    global::WipeBytes(key.data(), key.size());
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](unsigned char b) { return b == 0; }));

    // A shrunk text still holds its longer content behind the end.
    std::string pin(40, '7');
    pin.resize(4);
    const char* buffer = pin.data();
    const std::size_t capacity = pin.capacity();
    global::Wipe(pin);
    EXPECT_TRUE(pin.empty());
    EXPECT_EQ(pin.data(), buffer);
    EXPECT_TRUE(std::all_of(buffer, buffer + capacity, [](char c) { return c == 0; }));
}

}  // namespace
