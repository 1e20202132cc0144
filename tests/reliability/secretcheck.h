#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reliability {

// Standard error goes to a file while it lives: the log.
class CapturedLog {
public:
    explicit CapturedLog(const std::filesystem::path& file);
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

private:
    int saved_ = -1;
};

// Every regular file under `root` but `except`.
std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& root,
                                              const std::filesystem::path& except);

// The ways a secret can be written into a text, each with its name: as it
// is, its bytes in hex (lower and upper case), in Base64 (standard and
// URL-safe) and in Base32 (upper and lower case). The Base64 and Base32
// forms are given at every alignment the secret's first byte can have inside
// a longer encoded run, each cut to the characters that depend on the
// secret's bytes alone, and without padding, so a secret encoded together
// with other bytes is found as well.
std::vector<std::pair<std::string, std::string>> EncodedForms(std::string_view secret);

// The name of the first form of `secret` (see EncodedForms) that occurs in
// `text`; nothing when none does.
std::optional<std::string> SecretIn(std::string_view text, std::string_view secret);

// The key data.cfg is sealed with under `pin` and the program's salt, as
// raw bytes to look for (testsupport::FileKey).
std::string DerivedKey(const std::string& pin);

}  // namespace reliability
