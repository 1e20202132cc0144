#include "global/wipe.h"

#include <string.h>

namespace global {

// explicit_bzero is glibc's zeroing that the compiler may not drop; unlike
// OpenSSL's it needs no library beyond libc, so wiping a PIN typed on the
// first page does not load libcrypto.
void WipeBytes(void* p, std::size_t n)
{
    if (p != nullptr && n != 0) {
        ::explicit_bzero(p, n);
    }
}

}  // namespace global
