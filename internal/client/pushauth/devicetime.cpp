#include "client/pushauth/pushauth.h"

#include <array>
#include <cstdio>

#include "client/pushauth/localtime.h"

// Kept apart from the signing code so that the Windows build of the local
// time can be tested without OpenSSL.

namespace pushauth {

std::string deviceTime(std::chrono::system_clock::time_point t)
{
    using namespace std::chrono;
    const auto seconds = floor<std::chrono::seconds>(t);
    const auto millis = duration_cast<milliseconds>(t - seconds).count();
    const LocalTime lt = localTime(system_clock::to_time_t(time_point_cast<system_clock::duration>(seconds)));
    const std::tm& local = lt.fields;
    const long offset = lt.offsetSeconds;
    const long absOffset = offset < 0 ? -offset : offset;
    std::array<char, 64> out{};
    std::snprintf(out.data(), out.size(), "%04d-%02d-%02d %02d:%02d:%02d,%03d%c%02ld:%02ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis), offset < 0 ? '-' : '+', absOffset / 3600, absOffset / 60 % 60);
    return out.data();
}

}  // namespace pushauth
