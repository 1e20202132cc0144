#include "secretcheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <openssl/evp.h>

#include "app/core/shared.h"

namespace reliability {

namespace fs = std::filesystem;

CapturedLog::CapturedLog(const fs::path& file)
{
    ::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
}

CapturedLog::~CapturedLog()
{
    ::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> FilesUnder(const fs::path& root, const fs::path& except)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path() != except) {
            files.push_back(entry.path());
        }
    }
    return files;
}

// Computed here with OpenSSL directly, not by the program's own code, so a
// fault there cannot hide itself.
std::string DerivedKey(const std::string& pin)
{
    std::array<unsigned char, 32> k{};
    PKCS5_PBKDF2_HMAC(pin.data(), static_cast<int>(pin.size()), reinterpret_cast<const unsigned char*>(app::salt.data()),
                      static_cast<int>(app::salt.size()), 4096, EVP_sha256(), static_cast<int>(k.size()), k.data());
    return std::string(k.begin(), k.end());
}

}  // namespace reliability
