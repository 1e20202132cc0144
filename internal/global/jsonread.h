#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "global/error.h"
#include "global/secretjson.h"

namespace global {

// The deepest nesting of arrays and objects a reader accepts; the outermost
// value counts as level 1. The ticket file and every server answer nest three
// levels at most. Deeper text is refused before it is built, so no value
// that a later copy or comparison would walk level by level (recursively)
// ever exists.
inline constexpr std::size_t kMaxJSONDepth = 64;

// The text of a JSON error as the user sees it: nlohmann's message without
// its "[json.exception.parse_error.101] " prefix.
std::string JSONErrorText(const nlohmann::json::exception& e);

// Reads one JSON value from `text` into `out`. With `wholeText` false
// anything after the first value is ignored; with it true, anything but
// white space after it is an error. Errors: the reader's text (see
// JSONErrorText), or a text naming kMaxJSONDepth for deeper nesting.
Status ReadJSON(std::string_view text, nlohmann::json& out, bool wholeText);

// The same for content that holds secrets: every buffer the reader fills on
// the way (its token buffers included) is wiped before it is freed.
Status ReadJSON(std::span<const unsigned char> bytes, SecretJSON& out, bool wholeText);

}  // namespace global
