#include "global/nodump.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cerrno>
#include <system_error>

namespace global {

Status KeepOutOfCoreDumps()
{
    // Both, because a core_pattern that pipes to a crash collector may ignore
    // the size limit, while the dumpable flag stops the kernel from dumping
    // at all.
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_CORE, &none) != 0) {
        return Fail("core dump limit: " + std::generic_category().message(errno));
    }
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        return Fail("core dumps: " + std::generic_category().message(errno));
    }
    return {};
}

}  // namespace global
