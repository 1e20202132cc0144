/*
 * Looks up the roaming application-data folder through the shell and returns it as a path; the
 * shell's buffer is freed on failure too.
 */
#include "global/configdir.h"

#include <windows.h>
#include <shlobj.h>

namespace global {

Result<std::filesystem::path> UserConfigDir()
{
    PWSTR raw = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &raw))) {
        CoTaskMemFree(raw);
        return Fail("the roaming application-data folder is not defined");
    }
    std::filesystem::path dir(raw);
    CoTaskMemFree(raw);
    return dir;
}

}  // namespace global
