/*
 * Prints the broken invariant, bounded by the view's length, and then aborts.
 */
#include "fuzzinput.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

void broken(std::string_view what)
{
    std::fprintf(stderr, "invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace fuzz
