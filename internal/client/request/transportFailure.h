#pragma once

#include <curl/curl.h>

#include "global/error.h"

namespace client {

// The kind of network failure a failed transfer's libcurl result is:
// ErrTimedOut, ErrCertificate, or ErrCannotConnect for every other result.
const global::Error& TransportFailure(CURLcode code);

}  // namespace client
