/*
 * Writes the same 32 key bytes into a new data home and then selects the file key store through
 * the environment, which child processes inherit.
 */
#include "fixedkey.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <stdlib.h>
#include <sys/stat.h>

namespace reliability {

FixedDeviceKey::FixedDeviceKey()
{
    std::filesystem::create_directories(home_.keyFolder());
    ::chmod(home_.keyFolder().c_str(), 0700);
    {
        std::ofstream out(home_.keyFile(), std::ios::binary);
        for (int i = 0; i < 32; ++i) {
            out.put(static_cast<char>(0x3C ^ (i * 7)));
        }
        // A failed open ends here as well, because writing to an unopened stream leaves it in a
        // failed state.
        if (!out) {
            std::perror("device key");
            std::abort();
        }
    }
    ::chmod(home_.keyFile().c_str(), 0600);
    ::setenv("VESTREL_KEY_STORE", "file", 1);
}

}  // namespace reliability
