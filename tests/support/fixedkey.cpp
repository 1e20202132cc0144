/*
 * Writes a computed, repeatable device key into a temporary data home before a test uses it.
 */
#include "tests/support/fixedkey.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <sys/stat.h>

namespace testsupport {

std::array<unsigned char, 32> FixedDeviceKeyBytes()
{
    std::array<unsigned char, 32> key{};
    for (int i = 0; i < 32; ++i) {
        // i * 7 peaks at 217, so the cast loses nothing; i = 1 gives 0x3C ^ 0x07 = 0x3B.
        key[i] = static_cast<unsigned char>(0x3C ^ (i * 7));
    }
    return key;
}

FixedDeviceKey::FixedDeviceKey()
{
    std::filesystem::create_directories(home_.keyFolder());
    ::chmod(home_.keyFolder().c_str(), 0700);
    {
        // The inner scope closes the stream, flushing the key, before the file's mode is set.
        const auto key = FixedDeviceKeyBytes();
        std::ofstream out(home_.keyFile(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(key.data()), static_cast<std::streamsize>(key.size()));
        if (!out) {
            std::perror("device key");
            std::abort();
        }
    }
    ::chmod(home_.keyFile().c_str(), 0600);
}

}  // namespace testsupport
