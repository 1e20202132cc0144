/*
 * Searches text for a secret, either verbatim or within a hex, Base64 or Base32 encoding of a
 * longer run of bytes. EncodedForms lists the spellings to look for, and SecretIn names the first
 * one that occurs. The other functions supply input for such a search: stderr sent to a file while
 * an object lives, the files below a folder, and the key that a PIN gives.
 */
#include "secretcheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "app/core/shared.h"
#include "tests/support/storefile.h"

namespace reliability {

namespace fs = std::filesystem;

CapturedLog::CapturedLog(const fs::path& file)
{
    ::fflush(stderr);
    // Keeps the original stderr open under another descriptor, so the destructor can put it back.
    saved_ = ::dup(STDERR_FILENO);
    // The close-on-exec flag stays with this descriptor; the copy dup2 makes as stderr does not
    // carry it.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
}

// Flushes before switching back, so that text still buffered goes to the captured file.
CapturedLog::~CapturedLog()
{
    ::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

std::vector<fs::path> FilesUnder(const fs::path& root, const fs::path& except)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Paths are compared as written, not resolved, so `except` must be spelled the way
        // iterating from `root` spells it.
        if (entry.is_regular_file() && entry.path() != except) {
            files.push_back(entry.path());
        }
    }
    return files;
}

namespace {

constexpr std::string_view kHexLower = "0123456789abcdef";
constexpr std::string_view kHexUpper = "0123456789ABCDEF";
constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kBase64URL = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view kBase32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr std::string_view kBase32Lower = "abcdefghijklmnopqrstuvwxyz234567";

// The characters of `bytes` encoded `bits` at a time with `alphabet`, as if
// `shift` other bytes came before them: only the characters made of the
// secret's bits alone, which are the same whatever those other bytes are.
std::string encodedRun(std::string_view bytes, std::size_t shift, unsigned bits, std::string_view alphabet)
{
    const std::size_t first = shift * 8, end = first + bytes.size() * 8;
    auto bit = [&](std::size_t at) {
        const auto byte = static_cast<std::uint8_t>(bytes[(at - first) / 8]);
        return (byte >> (7 - (at - first) % 8)) & 1u;
    };
    std::string out;
    // Starts at the first character boundary at or after the secret's first bit. With shift 1 and
    // 6 bits, first is 8 and the run starts at bit 12; 3 secret bytes end at bit 32, so characters
    // start at 12, 18 and 24, and the one at 30 is left out as it would need foreign bits.
    for (std::size_t at = (first + bits - 1) / bits * bits; at + bits <= end; at += bits) {
        unsigned value = 0;
        for (unsigned b = 0; b < bits; ++b) {
            value = value << 1 | bit(at + b);
        }
        out += alphabet[value];
    }
    return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> EncodedForms(std::string_view secret)
{
    std::vector<std::pair<std::string, std::string>> forms{{"as it is", std::string(secret)}};
    forms.emplace_back("hex", encodedRun(secret, 0, 4, kHexLower));
    forms.emplace_back("upper-case hex", encodedRun(secret, 0, 4, kHexUpper));
    // Base64 takes 3 bytes per 4 characters, Base32 5 bytes per 8.
    const struct {
        const char* name;
        std::size_t period;
        unsigned bits;
        std::string_view alphabet;
    } runs[] = {
        {"Base64", 3, 6, kBase64},
        {"URL-safe Base64", 3, 6, kBase64URL},
        {"Base32", 5, 5, kBase32},
        {"lower-case Base32", 5, 5, kBase32Lower},
    };
    // After `period` bytes the character boundaries line up with the bytes again, so larger shifts
    // would only repeat these runs.
    for (const auto& run : runs) {
        for (std::size_t shift = 0; shift < run.period; ++shift) {
            forms.emplace_back(std::string(run.name) + " after " + std::to_string(shift) + " other bytes",
                               encodedRun(secret, shift, run.bits, run.alphabet));
        }
    }
    // A few characters occur anywhere by chance; the secrets looked for are
    // long enough to leave longer runs.
    std::erase_if(forms, [](const auto& form) { return form.first != "as it is" && form.second.size() < 6; });
    return forms;
}

std::optional<std::string> SecretIn(std::string_view text, std::string_view secret)
{
    for (const auto& [name, form] : EncodedForms(secret)) {
        // An empty secret leaves an empty first form, which find would report in any text.
        if (!form.empty() && text.find(form) != std::string_view::npos) {
            return name;
        }
    }
    return std::nullopt;
}

std::string DerivedKey(const std::string& pin)
{
    const auto key = testsupport::FileKey(pin, app::salt);
    return std::string(key.begin(), key.end());
}

}  // namespace reliability
