#pragma once

#include <string_view>

namespace global {

// The quick test a pasted text must pass before it is parsed as an
// activation link: it contains "zorticket", "address" and "http" (which also
// covers "https"), anywhere and case-sensitively. Nothing else is examined.
bool CheckUrl(std::string_view text);

// `text` without the ASCII white space (blank, tab, CR, LF, VT, FF) around
// it: a link copied from a terminal or a mail comes with its line ending.
std::string_view TrimSpace(std::string_view text);

// True when `text` holds a blank, a line break or another ASCII control
// character. A link has none; one split over two lines has lost part of
// itself.
bool HasSpaceOrControl(std::string_view text);

}  // namespace global
