/*
 * Passes the path's native wide text straight to ToUTF8.
 */
#include "global/pathtext.h"

#include "global/winstring.h"

namespace global {

std::string PathText(const std::filesystem::path& path) { return ToUTF8(path.native()); }

}  // namespace global
