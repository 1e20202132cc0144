#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "tests/support/envguard.h"

namespace testsupport {

// Sets the process's time zone for one test and puts the old one back.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone)
        : tz_(std::in_place, "TZ", zone != nullptr ? std::optional<std::string>(zone) : std::nullopt)
    {
        ::tzset();
    }
    ~ZoneGuard()
    {
        // The C library reads TZ again only when told to, after it is back.
        tz_.reset();
        ::tzset();
    }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

private:
    std::optional<ScopedEnv> tz_;
};

}  // namespace testsupport
