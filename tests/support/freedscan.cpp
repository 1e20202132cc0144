#include "tests/support/freedscan.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

thread_local const std::string* tMarker = nullptr;
thread_local std::size_t tHits = 0;

void scan(void* p)
{
    if (tMarker == nullptr || p == nullptr) {
        return;
    }
    if (::memmem(p, ::malloc_usable_size(p), tMarker->data(), tMarker->size()) != nullptr) {
        ++tHits;
    }
}

}  // namespace

// The array, sized and nothrow forms of the standard library call these.
void* operator new(std::size_t size)
{
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    scan(p);
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    scan(p);
    std::free(p);
}

namespace testsupport {

FreedScan::FreedScan(std::string marker) : marker_(std::move(marker))
{
    tHits = 0;
    tMarker = &marker_;
}

FreedScan::~FreedScan()
{
    tMarker = nullptr;
}

std::size_t FreedScan::Hits() const
{
    return tHits;
}

}  // namespace testsupport
