#include "global/pathtext.h"

namespace global {

// Linux paths are byte strings, in UTF-8 on every desktop we run on.
std::string PathText(const std::filesystem::path& path) { return path.native(); }

}  // namespace global
