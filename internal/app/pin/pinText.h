#pragma once

#include <QString>
#include <string>

namespace app {

// The UTF-8 bytes of a typed PIN. The intermediate copy is wiped; the caller
// wipes the result (global::Wipe) when done with it.
std::string pinBytes(const QString& text);

}  // namespace app
