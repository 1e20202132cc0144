#pragma once

#include <filesystem>
#include <string_view>

#include "global/error.h"

namespace app {

// Replaces `target` with `content` as one step: the content goes to a new
// private file beside it, reaches the disk, and is then renamed over the
// target. On any failure the target stays as it was and the new file is
// removed. Errors read "<operation> <path>: <reason>".
global::Status replaceFile(const std::filesystem::path& target, std::string_view content);

// Whether `name` is one of the new files replaceFile makes beside `target`.
// A replacement cut short (the process killed) leaves one behind.
bool isReplacementLeftover(const std::filesystem::path& target, const std::filesystem::path& name);

}  // namespace app
