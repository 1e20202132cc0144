#include "tests/support/datahome.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <stdlib.h>

#include "store/ticket.h"

namespace testsupport {

ScopedDataHome::ScopedDataHome(Stretch stretch)
{
    if (stretch == Stretch::Quick) {
        store::SetPinStretch(store::PinStretch{.logN = 10, .r = 8, .p = 1});
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "datahome-XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr) {
        // Without its own folder the key would go to the real home.
        std::perror("mkdtemp");
        std::abort();
    }
    root_ = pattern;
    if (const char* old = std::getenv("XDG_DATA_HOME")) {
        old_ = old;
    }
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
}

ScopedDataHome::~ScopedDataHome()
{
    store::SetPinStretch(store::PinStretch{});
    if (old_) {
        ::setenv("XDG_DATA_HOME", old_->c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

}  // namespace testsupport
