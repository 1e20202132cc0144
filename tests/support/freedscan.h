#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace testsupport {

// Watches the C++ heap blocks freed while the scan lives and counts those
// that still hold `marker`, i.e. a secret left behind in freed memory. By
// default only this thread's frees are looked at; a scan of AllThreads sees
// every thread's (a program's workers hand secrets around), except threads
// that called IgnoreThisThread. Memory that C libraries (curl, OpenSSL, Qt's
// string data) allocate themselves is not seen. Linking freedscan.cpp
// replaces the program's operator new and delete. One scan at a time.
class FreedScan {
public:
    enum Threads { ThisThread, AllThreads };

    explicit FreedScan(std::string marker, Threads threads = ThisThread);
    ~FreedScan();
    FreedScan(const FreedScan&) = delete;
    FreedScan& operator=(const FreedScan&) = delete;

    std::size_t Hits() const;

    // For a test's stand-in peers (a loopback server) that legitimately hold
    // the secret: an AllThreads scan leaves the calling thread out from now on.
    // Harmless in a program without freedscan.cpp.
    static void IgnoreThisThread();

private:
    std::string marker_;
    Threads threads_;
};

// The flag behind IgnoreThisThread, defined here so that code shared with
// programs that do not link the scan can still set it.
inline thread_local bool tFreedScanIgnored = false;

inline void FreedScan::IgnoreThisThread()
{
    tFreedScanIgnored = true;
}

// The freed blocks that still hold the second half of `secret` while
// `action` runs on this thread. Half, not all of it: a string that was moved
// from has only its first byte overwritten, and a reused buffer keeps the
// end of its longest content behind shorter ones written over its start.
template <typename F>
std::size_t UnwipedCopies(std::string_view secret, F&& action)
{
    FreedScan scan(std::string(secret.substr(secret.size() / 2)));
    action();
    return scan.Hits();
}

}  // namespace testsupport
