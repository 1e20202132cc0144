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

    // A text that ends its own line still makes one line, not an empty one.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    std::string line(stamp);
    line.reserve(line.size() + text.size() + 1);
    // Texts come from servers too: a line break in them would let a server
    // write a line of its own choosing into the log.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        line.push_back(byte < 0x20 || byte == 0x7F ? ' ' : c);
    }
    line.push_back('\n');
    std::lock_guard lock(mu);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace global
