#pragma once

#include <string>

#include "global/error.h"

namespace app {

// The text the user sees for an error. A network failure (client::ErrCannotConnect,
// ErrTimedOut, ErrCertificate, ErrServerStatus) starts with a line of its own
// in the interface language, followed on the next line by the error's
// technical text; any other error, a cancelled request among them, is its
// text as it is.
std::string ErrorText(const global::Error& err);

}  // namespace app
