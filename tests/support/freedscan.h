#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

// Watches the C++ heap blocks that this thread frees while the scan lives
// and counts those that still hold `marker`, i.e. a secret left behind in
// freed memory. Memory that C libraries (curl, OpenSSL) allocate themselves
// is not seen. Linking freedscan.cpp replaces the program's operator new
// and delete.
class FreedScan {
public:
    explicit FreedScan(std::string marker);
    ~FreedScan();
    FreedScan(const FreedScan&) = delete;
    FreedScan& operator=(const FreedScan&) = delete;

    std::size_t Hits() const;

private:
    std::string marker_;
};

}  // namespace testsupport
