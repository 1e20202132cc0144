#pragma once

#include <string>
#include <string_view>

namespace parseurl {

// `text` in double quotes the way error messages show values: a backslash
// before '"' and '\', the escapes \a \b \f \n \r \t \v, \xHH for other
// control characters and for bytes that are not valid UTF-8, and \uHHHH or
// \UHHHHHHHH for characters that do not print (spaces other than ' ', format
// and private-use characters, non-characters). Other characters, including
// letters of any script, are kept as they are.
std::string Quote(std::string_view text);

}  // namespace parseurl
