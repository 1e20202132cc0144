#pragma once

#include <string_view>

namespace global {

// The quick test a pasted text must pass before it is parsed as an
// activation link: it contains "zorticket", "address" and "http" (which also
// covers "https"), anywhere and case-sensitively. Nothing else is examined.
bool CheckUrl(std::string_view text);

}  // namespace global
