#include "fixedkey.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <stdlib.h>
#include <sys/stat.h>

#include "store/ticket.h"

namespace fuzz {

namespace {

std::string& folder()
{
    static std::string path;
    return path;
}

void removeFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
}

}  // namespace

void useFixedDeviceKey()
{
    if (!folder().empty()) {
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzzkey-XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    folder() = pattern;
    std::atexit(removeFolder);

    const std::string keyFolder = pattern + "/vestrel-2fa-desktop";
    ::mkdir(keyFolder.c_str(), 0700);
    const std::string keyFile = keyFolder + "/device.key";
    {
        std::ofstream out(keyFile, std::ios::binary);
        for (int i = 0; i < 32; ++i) {
            out.put(static_cast<char>(0xA5 ^ i));
        }
    }
    ::chmod(keyFile.c_str(), 0600);
    ::setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    // Keeps a Secret Service, where one answers, out of the run.
    ::setenv("VESTREL_KEY_STORE", "file", 1);
    // Every input would otherwise pay the PIN stretching a user pays once.
    store::SetPinStretch(store::PinStretch{.logN = 10, .r = 8, .p = 1});
}

}  // namespace fuzz
