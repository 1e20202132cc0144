#include "global/wipe.h"

#include <windows.h>

namespace global {

// SecureZeroMemory is the system's zeroing that the compiler may not drop.
void WipeBytes(void* p, std::size_t n)
{
    if (p != nullptr && n != 0) {
        ::SecureZeroMemory(p, n);
    }
}

}  // namespace global
