#pragma once

// Windows only: text helpers shared by the platform files of every package.

#include <cstdint>
#include <string>
#include <string_view>

namespace global {

// UTF-8 form of a UTF-16 text from the Windows API.
std::string ToUTF8(std::wstring_view text);

// The system's message for a Windows error code (GetLastError), in the user's
// language and in UTF-8, without the trailing line break. The
// std::system_category() text is no help here: depending on the C++ library
// it reads the code as an errno value or answers in the ANSI code page.
std::string SystemMessage(std::uint32_t code);

}  // namespace global
