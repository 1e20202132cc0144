#include "app/core/replacefile.h"

#include "app/core/replaceretry.h"
#include "global/pathtext.h"
#include "global/winstring.h"

#include <algorithm>
#include <cwctype>
#include <limits>
#include <string>

// Keeps windows.h from defining min and max macros.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace app {

namespace {

std::unexpected<global::Error> fail(std::string_view op, const std::filesystem::path& path)
{
    const DWORD code = GetLastError();
    return global::Fail(std::string(op) + " " + global::PathText(path) + ": " + global::SystemMessage(code));
}

global::Status writeAll(HANDLE file, std::string_view content, const std::filesystem::path& path)
{
    while (!content.empty()) {
        const DWORD chunk = static_cast<DWORD>(
            std::min<std::size_t>(content.size(), std::numeric_limits<DWORD>::max()));
        DWORD written = 0;
        if (!WriteFile(file, content.data(), chunk, &written, nullptr)) {
            return fail("write", path);
        }
        content.remove_prefix(written);
    }
    if (!FlushFileBuffers(file)) {
        return fail("sync", path);
    }
    return {};
}

static_assert(kWinErrorAccessDenied == ERROR_ACCESS_DENIED);
static_assert(kWinErrorSharingViolation == ERROR_SHARING_VIOLATION);

// Moves the finished file over the target; ERROR_SUCCESS or the last error.
// A scanner or indexer that holds the target open for a moment makes the
// move fail with a sharing violation or access denied, so those are tried
// again after a short pause.
DWORD moveIntoPlace(const std::filesystem::path& tmp, const std::filesystem::path& target)
{
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return ERROR_SUCCESS;
        }
        const DWORD code = GetLastError();
        const auto pause = replaceRetryPause(code, attempt);
        if (!pause) {
            return code;
        }
        Sleep(static_cast<DWORD>(pause->count()));
    }
}

}  // namespace

global::Status replaceFile(const std::filesystem::path& target, std::string_view content)
{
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
        auto err = fail("open", tmp);
        DeleteFileW(tmp.c_str());
        return err;
    }
    auto written = writeAll(file, content, tmp);
    if (!CloseHandle(file) && written) {
        written = fail("close", tmp);
    }
    if (!written) {
        DeleteFileW(tmp.c_str());
        return written;
    }
    if (const DWORD code = moveIntoPlace(tmp, target); code != ERROR_SUCCESS) {
        DeleteFileW(tmp.c_str());
        return global::Fail("rename " + global::PathText(tmp) + " " + global::PathText(target) + ": " +
                            global::SystemMessage(code));
    }
    return {};
}

// GetTempFileNameW's names: "dat", one to four hexadecimal digits, ".tmp".
bool isReplacementLeftover(const std::filesystem::path&, const std::filesystem::path& name)
{
    const std::wstring text = name.filename().wstring();
    if (text.size() < 8 || text.size() > 11 || text.compare(0, 3, L"dat") != 0 ||
        text.compare(text.size() - 4, 4, L".tmp") != 0) {
        return false;
    }
    return std::all_of(text.begin() + 3, text.end() - 4, [](wchar_t c) { return std::iswxdigit(c) != 0; });
}

}  // namespace app
