#include "tests/support/datahome.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <stdlib.h>

#include "store/ticket.h"

namespace testsupport {

namespace {

std::filesystem::path makeRoot()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "datahome-XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr) {
        // Without its own folder the key would go to the real home.
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

}  // namespace

ScopedDataHome::ScopedDataHome(Stretch stretch) : root_(makeRoot()), dataHome_("XDG_DATA_HOME", root_.native())
{
    if (stretch == Stretch::Quick) {
        store::SetPinStretch(store::PinStretch{.logN = 10, .r = 8, .p = 1});
    }
}

ScopedDataHome::~ScopedDataHome()
{
    store::SetPinStretch(store::PinStretch{});
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

}  // namespace testsupport
