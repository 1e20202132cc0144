/*
 * Replaces a file's content by writing a temporary file in the target's folder, flushing and
 * closing it, then renaming it over the target. The target keeps its old content until that
 * rename, and each failure after the temporary file exists tries to delete it. Errors carry the
 * step, the path and the system's own text.
 */
#include "app/replacefile.h"

#include <algorithm>
#include <limits>
#include <string>

// Keeps windows.h from defining min and max macros.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace app {

namespace {

// The system's text for `code` in UTF-8. std::system_category() is no help
// here: depending on the C++ library it reads the code as an errno value or
// answers in the ANSI code page.
std::string systemMessage(DWORD code)
{
    wchar_t* buffer = nullptr;
    DWORD len = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (len == 0 || buffer == nullptr) {
        return "Windows error " + std::to_string(code);
    }
    // System messages usually end in a line break, which would split the error text.
    while (len > 0 && (buffer[len - 1] == L'\r' || buffer[len - 1] == L'\n' || buffer[len - 1] == L' ')) {
        --len;
    }
    std::string text;
    const int size = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(len), text.data(), size, nullptr, nullptr);
    }
    LocalFree(buffer);
    return text.empty() ? "Windows error " + std::to_string(code) : text;
}

std::unexpected<global::Error> fail(std::string_view op, const std::filesystem::path& path)
{
    // Read before anything else, because the calls that build the message may overwrite the
    // thread's last error.
    const DWORD code = GetLastError();
    return global::Fail(std::string(op) + " " + path.string() + ": " + systemMessage(code));
}

global::Status writeAll(HANDLE file, std::string_view content, const std::filesystem::path& path)
{
    while (!content.empty()) {
        // WriteFile takes a 32-bit length, so 5 GiB goes out as 4294967295 bytes and then
        // 1073741825.
        const DWORD chunk = static_cast<DWORD>(
            std::min<std::size_t>(content.size(), std::numeric_limits<DWORD>::max()));
        DWORD written = 0;
        if (!WriteFile(file, content.data(), chunk, &written, nullptr)) {
            return fail("write", path);
        }
        content.remove_prefix(written);
    }
    // Empty content skips the loop and still gets here, leaving an empty file.
    if (!FlushFileBuffers(file)) {
        return fail("sync", path);
    }
    return {};
}

}  // namespace

global::Status replaceFile(const std::filesystem::path& target, std::string_view content)
{
    // A bare file name has no parent path, so the current folder is used.
    const std::filesystem::path folder = target.parent_path().empty() ? std::filesystem::path(L".") : target.parent_path();
    // A new file with a unique name beside the target; GetTempFileNameW
    // creates it empty.
    wchar_t tmpName[MAX_PATH];
    if (GetTempFileNameW(folder.c_str(), L"dat", 0, tmpName) == 0) {
        return fail("open", folder);
    }
    const std::filesystem::path tmp(tmpName);

    HANDLE file = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Built before DeleteFileW, which could change the last error.
        auto err = fail("open", tmp);
        DeleteFileW(tmp.c_str());
        return err;
    }
    auto written = writeAll(file, content, tmp);
    // CloseHandle comes first in the condition so that it runs even after a failed write; the
    // earlier error is then kept. The file was opened without sharing, so it must be closed before
    // it is deleted or renamed.
    if (!CloseHandle(file) && written) {
        written = fail("close", tmp);
    }
    if (!written) {
        DeleteFileW(tmp.c_str());
        return written;
    }
    if (!MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = GetLastError();
        DeleteFileW(tmp.c_str());
        return global::Fail("rename " + tmp.string() + " " + target.string() + ": " + systemMessage(code));
    }
    return {};
}

}  // namespace app
