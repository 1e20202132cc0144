#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace global {

// Overwrites a buffer that held a PIN, a key or a secret before it is freed.
// The compiler may not drop these writes: they use the system's own secure
// zeroing (wipe_linux.cpp, wipe_windows.cpp), not a cryptographic library.
void Wipe(std::string& s);
void Wipe(std::vector<unsigned char>& v);
void WipeBytes(void* p, std::size_t n);

// An allocator that overwrites every block before it gives it back, so a
// container that grows, shrinks or goes leaves no copy of its content in
// freed memory. Stateless; every instance frees what any other allocated.
template <class T>
struct WipingAllocator {
    using value_type = T;

    WipingAllocator() noexcept = default;
    template <class U>
    WipingAllocator(const WipingAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
        } else {
            return static_cast<T*>(::operator new(n * sizeof(T)));
        }
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        WipeBytes(p, n * sizeof(T));
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            ::operator delete(p, std::align_val_t(alignof(T)));
        } else {
            ::operator delete(p);
        }
    }
};

template <class T, class U>
bool operator==(const WipingAllocator<T>&, const WipingAllocator<U>&) noexcept
{
    return true;
}

// Text whose every buffer is wiped when it is given back: on growth, on
// shrinking and at the end. A short text lives inside the string object
// itself; that object is wiped too when it sits in a block of a wiping
// container, not when it is a local variable.
using SecretString = std::basic_string<char, std::char_traits<char>, WipingAllocator<char>>;

}  // namespace global
