/*
 * Swaps in a cheap PIN cost around a test's temporary data home.
 */
#include "tests/support/datahome.h"

#include "store/ticket.h"

namespace testsupport {

ScopedDataHome::ScopedDataHome(Stretch stretch) : root_("datahome"), dataHome_("XDG_DATA_HOME", root_.path().native())
{
    if (stretch == Stretch::Quick) {
        store::SetPinStretch(store::PinStretch{.logN = 10, .r = 8, .p = 1});
    }
}

// Sets the default cost, not the one in force before, even after AsShipped.
ScopedDataHome::~ScopedDataHome() { store::SetPinStretch(store::PinStretch{}); }

}  // namespace testsupport
