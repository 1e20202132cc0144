#pragma once

#include <filesystem>
#include <string>

#include <windows.h>

// The user's temporary folder, asked of the system in its wide form.
inline std::filesystem::path tempFolder()
{
    std::wstring buffer(MAX_PATH + 1, L'\0');
    buffer.resize(GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data()));
    return std::filesystem::path(buffer);
}
