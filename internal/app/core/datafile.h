#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "global/error.h"

namespace app {

// Opens `path` for reading and writing, creating it with `perms` when it is
// missing, emptying it first when `truncate` is set. Errors read
// "open <path>: <reason>".
global::Result<std::fstream> openReadWrite(const std::filesystem::path& path, bool truncate,
                                           std::filesystem::perms perms);

// Reads the rest of `file` whole, in 4096-byte pieces.
global::Result<std::string> readAll(std::fstream& file, const std::filesystem::path& path);

}  // namespace app
