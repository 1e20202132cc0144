#include "global/nodump.h"

namespace global {

// Windows offers no per-process switch that keeps Windows Error Reporting
// from writing a dump: whether it writes local dumps is machine or user
// policy (the LocalDumps registry key), WerAddExcludedApplication changes
// that policy in the registry for good, and WerRegisterExcludedMemoryBlock
// covers single blocks, not the heap the secrets live in. The program keeps
// secrets in memory only while it needs them and wipes them after, which is
// what limits a dump's contents there.
Status KeepOutOfCoreDumps() { return {}; }

}  // namespace global
