#pragma once

// Internal to the global package and its tests: the two readers behind
// ReadJSONEvents.

#include <span>

#include "global/error.h"
#include "global/jsonevents.h"

namespace global {

// A quick reader for JSON as our own writer produces it, which nlohmann's
// reader (one byte at a time, each kept twice) reads several times slower:
// objects, arrays, strings (escapes and UTF-8 included, but no surrogate
// pairs), integers of up to 18 digits, true, false, null, and white space
// between them. It gives exactly the events nlohmann's reader would give
// and returns true, or returns false as soon as it meets anything else:
// any error, a fraction, an exponent, a longer integer, a byte order mark,
// nesting at the depth limit. Then the events it gave are to be forgotten
// and the text read with FullReadJSONEvents, which alone words errors.
bool QuickReadJSONEvents(std::span<const unsigned char> bytes, JSONEvents& events, bool wholeText);

// nlohmann's reader, as ReadJSONEvents describes it.
Status FullReadJSONEvents(std::span<const unsigned char> bytes, JSONEvents& events, bool wholeText);

}  // namespace global
