/*
 * Converts UTF-16 text to UTF-8 and Windows error codes to messages. SystemMessage sends the
 * system's text through ToUTF8 and falls back to the bare code number when no text results.
 */
#include "global/winstring.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace global {

std::string ToUTF8(std::wstring_view text)
{
    if (text.empty()) {
        return {};
    }
    const int len = static_cast<int>(text.size());
    // Without an output buffer the call only returns the number of bytes needed. The length is
    // passed explicitly, so no terminating null is counted.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), len, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), len, out.data(), size, nullptr, nullptr);
    return out;
}

std::string SystemMessage(std::uint32_t code)
{
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system stores the address of its own block in buffer, hence the
    // cast, and LocalFree must release it. IGNORE_INSERTS leaves placeholders such as %1 alone, as
    // no arguments are supplied.
    DWORD len = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (len == 0 || buffer == nullptr) {
        return "Windows error " + std::to_string(code);
    }
    while (len > 0 && (buffer[len - 1] == L'\r' || buffer[len - 1] == L'\n' || buffer[len - 1] == L' ')) {
        --len;
    }
    std::string text = ToUTF8(std::wstring_view(buffer, len));
    LocalFree(buffer);
    return text.empty() ? "Windows error " + std::to_string(code) : text;
}

}  // namespace global
