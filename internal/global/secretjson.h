#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "global/wipe.h"

namespace global {

// A JSON value for content that holds secrets (the ticket file): members in
// insertion order as in nlohmann::ordered_json, and every string, key, list
// and object in memory that is wiped when it is given back, also while the
// value grows and when it goes.
using SecretJSON = nlohmann::basic_json<nlohmann::ordered_map, std::vector, SecretString, bool, std::int64_t,
                                        std::uint64_t, double, WipingAllocator>;

}  // namespace global
