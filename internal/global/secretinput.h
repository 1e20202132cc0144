#pragma once

// Internal to the global package: nlohmann's reader over bytes that hold
// secrets, shared by the tree reader (jsonread.cpp) and the event reader
// (jsonevents.cpp).

#include <cstring>
#include <cwchar>
#include <ios>
#include <memory>
#include <string>

#include "global/wipe.h"

namespace global {

// One byte of secret text as nlohmann's reader sees it. The reader keeps the
// bytes of its current token in a std::vector of its input's character type,
// outside the reach of the JSON value's allocator; with this type that vector
// uses the wiping allocator below.
enum class SecretChar : unsigned char {};

}  // namespace global

// A program may specialise standard templates for its own types. These two
// give the reader's token vector what it needs: character operations and an
// allocator that wipes each block it gives back.
template <>
struct std::char_traits<global::SecretChar> {
    using char_type = global::SecretChar;
    using int_type = int;
    using off_type = std::streamoff;
    using pos_type = std::streampos;
    using state_type = std::mbstate_t;

    static constexpr int_type to_int_type(char_type c) noexcept { return static_cast<unsigned char>(c); }
    static constexpr char_type to_char_type(int_type i) noexcept { return static_cast<char_type>(i); }
    static constexpr int_type eof() noexcept { return -1; }
    static constexpr int_type not_eof(int_type i) noexcept { return i == eof() ? 0 : i; }
    static constexpr bool eq_int_type(int_type a, int_type b) noexcept { return a == b; }
    static constexpr bool eq(char_type a, char_type b) noexcept { return a == b; }
    static constexpr bool lt(char_type a, char_type b) noexcept { return a < b; }
    static constexpr void assign(char_type& to, const char_type& from) noexcept { to = from; }
    static char_type* assign(char_type* to, std::size_t n, char_type c) noexcept
    {
        if (n != 0) {
            std::memset(to, static_cast<unsigned char>(c), n);
        }
        return to;
    }
    static int compare(const char_type* a, const char_type* b, std::size_t n) noexcept
    {
        return n == 0 ? 0 : std::memcmp(a, b, n);
    }
    static std::size_t length(const char_type* s) noexcept
    {
        std::size_t n = 0;
        while (s[n] != char_type{}) {
            ++n;
        }
        return n;
    }
    static const char_type* find(const char_type* s, std::size_t n, const char_type& c) noexcept
    {
        for (std::size_t i = 0; i < n; ++i) {
            if (s[i] == c) {
                return s + i;
            }
        }
        return nullptr;
    }
    static char_type* move(char_type* to, const char_type* from, std::size_t n) noexcept
    {
        if (n != 0) {
            std::memmove(to, from, n);
        }
        return to;
    }
    static char_type* copy(char_type* to, const char_type* from, std::size_t n) noexcept
    {
        if (n != 0) {
            std::memcpy(to, from, n);
        }
        return to;
    }
};

template <>
class std::allocator<global::SecretChar> {
public:
    using value_type = global::SecretChar;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;

    constexpr allocator() noexcept = default;
    constexpr allocator(const allocator&) noexcept = default;
    template <class U>
    constexpr allocator(const std::allocator<U>&) noexcept
    {
    }
    constexpr allocator& operator=(const allocator&) = default;

    value_type* allocate(std::size_t n) { return global::WipingAllocator<value_type>{}.allocate(n); }
    void deallocate(value_type* p, std::size_t n) noexcept { global::WipingAllocator<value_type>{}.deallocate(p, n); }

    friend constexpr bool operator==(const allocator&, const allocator&) noexcept { return true; }
};

namespace global {

// Reads bytes in place, one at a time, as nlohmann's iterator adapter does.
class SecretInput {
public:
    using char_type = SecretChar;

    SecretInput(const unsigned char* first, const unsigned char* last) : cur_(first), end_(last) {}

    std::char_traits<char_type>::int_type get_character() noexcept
    {
        if (cur_ == end_) {
            return std::char_traits<char_type>::eof();
        }
        return *cur_++;
    }

private:
    const unsigned char* cur_;
    const unsigned char* end_;
};

}  // namespace global
