#include "global/configdir.h"

#include <cstdlib>

namespace global {

Result<std::filesystem::path> UserConfigDir()
{
    // Only absolute values count, as the XDG base directory rules say.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg);
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        return Fail("neither $XDG_CONFIG_HOME nor $HOME are defined");
    }
    return std::filesystem::path(home) / ".config";
}

}  // namespace global
