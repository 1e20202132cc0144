#pragma once

#include "global/error.h"

namespace global {

// Keeps this process's memory, which holds the PIN, the derived key and the
// accounts' secrets, out of core dumps where the system allows it. On Linux
// the core size limit goes to 0 and the process becomes non-dumpable, which
// also keeps other processes of the same user from attaching to it or reading
// its memory. Windows has no switch for the whole process (see
// nodump_windows.cpp). Call it first thing in main, before any secret exists.
Status KeepOutOfCoreDumps();

}  // namespace global
