#pragma once

namespace fuzz {

// Points the ticket protection at a device key file with fixed bytes in a
// private temporary data folder (removed at exit), so a fuzz run is
// repeatable and never touches the user's own key.
void useFixedDeviceKey();

}  // namespace fuzz
