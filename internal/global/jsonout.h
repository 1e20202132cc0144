#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace global {

// Compact JSON text as the ticket file and the server bodies use it: no white
// space, members in insertion order, and "<", ">", "&" written as \u003c,
// \u003e, \u0026 so the text is safe to embed in HTML. Invalid UTF-8 in a
// string becomes U+FFFD instead of failing the whole write.
std::string DumpJSON(const nlohmann::ordered_json& value);

}  // namespace global
