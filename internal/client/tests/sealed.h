#pragma once

// The sealed activation answer lives in tests/support, shared with the fuzz
// targets; the client tests and the GUI tests know it by these names.
#include "tests/support/sealed.h"

namespace clienttest {

using testsupport::linkKey;
using testsupport::randomBytes;
using testsupport::seal;
using testsupport::Sealed;
using testsupport::urlBase64;

}  // namespace clienttest
