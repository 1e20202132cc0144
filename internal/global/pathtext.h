#pragma once

#include <filesystem>
#include <string>

namespace global {

// A path as UTF-8 text, for error messages. On Windows path::string()
// converts to the ANSI code page, so a profile folder in Cyrillic comes out
// garbled or throws; the text here goes through the path's wide form.
std::string PathText(const std::filesystem::path& path);

}  // namespace global
