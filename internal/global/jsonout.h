#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "global/secretjson.h"
#include "global/wipe.h"

namespace global {

// Compact JSON text as the ticket file and the server bodies use it: no white
// space, members in insertion order, and "<", ">", "&" written as \u003c,
// \u003e, \u0026 so the text is safe to embed in HTML. Invalid UTF-8 in a
// string becomes U+FFFD instead of failing the whole write.
//
// The text is written into wiping memory as it grows; the result is one copy
// of the exact size, which the caller owns (and wipes when it holds secrets).
std::string DumpJSON(const nlohmann::ordered_json& value);

// The same text for content that holds secrets, in wiping memory to the end.
SecretString DumpJSON(const SecretJSON& value);

}  // namespace global
