#pragma once

#include <string_view>

namespace global {

// Writes one line to standard error, prefixed with the local date and time
// as "YYYY/MM/DD HH:MM:SS ". Line breaks at the end of `text` are dropped;
// every other control character (CR, LF, tab, ESC, DEL, ...) becomes a
// blank, so no text can make two lines. Safe to call from any thread. Never
// pass a PIN, key or secret here.
void Log(std::string_view text);

}  // namespace global
