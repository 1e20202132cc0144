#pragma once

#include <string>

#include "app/core/statusmap.h"

namespace app {

// The state of a push server in words, for the status dot's tooltip and
// screen readers, in the current language: blue is reachable, red is
// unreachable followed by the error on a line of its own, anything else
// (gray) means the survey has had no answer yet.
std::string serverStatusText(const StateColor& state);

}  // namespace app
