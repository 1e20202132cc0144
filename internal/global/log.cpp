#include "global/log.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace global {

void Log(std::string_view text)
{
    static std::mutex mu;

    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The Windows C runtime has the same call under another name and
    // argument order.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S ", &local);

    std::string line(stamp);
    line.append(text);
    if (line.empty() || line.back() != '\n') {
        line.push_back('\n');
    }
    std::lock_guard lock(mu);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace global
