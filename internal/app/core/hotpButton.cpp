// The next-code button of a HOTP card: what a press does to the ticket and
// how long the button then rests.

#include <chrono>

#include "app/core/hotpmap.h"
#include "app/core/service.h"

namespace app {
namespace {

// The entry turns false six seconds after the press; the card reads it at
// its next once-a-second refresh, so the button is back after 6 to 7 s.
constexpr std::chrono::seconds kRest{6};

}  // namespace

void Service::nextHotpCode(std::int64_t position)
{
    // A failed save is not reported: the advanced counter stays in memory and
    // reaches data.cfg with the next save that succeeds.
    static_cast<void>(incrementCounter(position));
    activeHotpMap.Store(position, true);
    disableBtn(position);
}

void Service::disableBtn(std::int64_t position)
{
    // One timer per press; presses of different cards rest side by side.
    clock().After(kRest, [position] { activeHotpMap.Store(position, false); });
}

}  // namespace app
