#pragma once

#include <filesystem>

#include "global/error.h"

namespace global {

// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config on Linux;
// the roaming application-data folder on Windows.
Result<std::filesystem::path> UserConfigDir();

}  // namespace global
