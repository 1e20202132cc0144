#pragma once

#include <string_view>

namespace global {

// Writes one line to standard error, prefixed with the local date and time
// as "YYYY/MM/DD HH:MM:SS ". Safe to call from any thread. Never pass a PIN,
// key or secret here.
void Log(std::string_view text);

}  // namespace global
