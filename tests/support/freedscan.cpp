#include "tests/support/freedscan.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

namespace {

// This thread's scan.
thread_local const std::string* tMarker = nullptr;
thread_local std::size_t tHits = 0;

// The scan of every thread. `gScanning` counts frees that may be looking at
// the marker, so the scan's end can wait for them before the marker goes.
std::atomic<const std::string*> gMarker{nullptr};
std::atomic<std::size_t> gHits{0};
std::atomic<int> gScanning{0};

bool holds(void* p, const std::string& marker)
{
    return ::memmem(p, ::malloc_usable_size(p), marker.data(), marker.size()) != nullptr;
}

void scan(void* p)
{
    if (p == nullptr) {
        return;
    }
    if (tMarker != nullptr) {
        if (holds(p, *tMarker)) {
            ++tHits;
        }
        return;
    }
    if (testsupport::tFreedScanIgnored) {
        return;
    }
    gScanning.fetch_add(1);
    if (const std::string* marker = gMarker.load(); marker != nullptr && holds(p, *marker)) {
        gHits.fetch_add(1);
    }
    gScanning.fetch_sub(1);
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

FreedScan::FreedScan(std::string marker, Threads threads) : marker_(std::move(marker)), threads_(threads)
{
    if (threads_ == ThisThread) {
        tHits = 0;
        tMarker = &marker_;
        return;
    }
    // The scanning thread itself is seen through the global marker as well.
    gHits.store(0);
    gMarker.store(&marker_);
}

FreedScan::~FreedScan()
{
    if (threads_ == ThisThread) {
        tMarker = nullptr;
        return;
    }
    gMarker.store(nullptr);
    while (gScanning.load() != 0) {
        std::this_thread::yield();
    }
}

std::size_t FreedScan::Hits() const
{
    return threads_ == ThisThread ? tHits : gHits.load();
}

}  // namespace testsupport
