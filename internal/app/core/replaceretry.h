#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace app {

// Windows system error codes that moving the new data.cfg into place meets
// while another program, typically a virus scanner or the search indexer,
// holds the old file open for a moment.
inline constexpr std::uint32_t kWinErrorAccessDenied = 5;
inline constexpr std::uint32_t kWinErrorSharingViolation = 32;

// The pause before trying again after attempt number `attempt` (1 for the
// first) failed with the Windows error `code`, or nothing when that failure
// is final. Only the two codes above are worth waiting for; the pauses grow
// and add up to about one second, after which the last error counts.
std::optional<std::chrono::milliseconds> replaceRetryPause(std::uint32_t code, int attempt);

}  // namespace app
