#pragma once

// A table of functions filled at its first use, once for the process, on
// both systems: on Linux the fill opens the library (see dynload.h), on
// Windows it takes the linked functions. Header-only.

#include <expected>
#include <mutex>
#include <string>

namespace dynload {

// Holds the table and the outcome of its one fill. The first Load runs
// `fill`; calls from other threads meanwhile wait for it, and every later
// call returns the same outcome without trying again, so a library that is
// missing is looked for once and a failed load never leaves a half-filled
// table in use.
//
// Made once and kept for the life of the process: a function-local static
// of the one function that hands the table out.
template <class Table, class Status = std::expected<void, std::string>>
class LazyTable {
public:
    using Fill = Status (*)(Table&);

    explicit LazyTable(Fill fill) : fill_(fill) {}
    LazyTable(const LazyTable&) = delete;
    LazyTable& operator=(const LazyTable&) = delete;

    // Safe from any thread; cheap once done.
    Status Load()
    {
        std::call_once(once_, [this] { outcome_ = fill_(table_); });
        return outcome_;
    }

    // The filled table. Only after Load succeeded.
    const Table& Get() const { return table_; }

private:
    Fill fill_;
    std::once_flag once_;
    Table table_{};
    Status outcome_{};
};

}  // namespace dynload
