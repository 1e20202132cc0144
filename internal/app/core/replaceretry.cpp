#include "app/core/replaceretry.h"

#include <array>

namespace app {

namespace {

using namespace std::chrono_literals;

// A scanner usually lets go within a few tens of milliseconds; the longer
// pauses at the end cover a slow one without freezing a save for long.
constexpr std::array kPauses{20ms, 40ms, 80ms, 160ms, 320ms, 400ms};

}  // namespace

std::optional<std::chrono::milliseconds> replaceRetryPause(std::uint32_t code, int attempt)
{
    if (code != kWinErrorAccessDenied && code != kWinErrorSharingViolation) {
        return std::nullopt;
    }
    if (attempt < 1 || attempt > static_cast<int>(kPauses.size())) {
        return std::nullopt;
    }
    return kPauses[static_cast<std::size_t>(attempt - 1)];
}

}  // namespace app
