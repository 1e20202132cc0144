#pragma once

#include <span>
#include <vector>

#include "global/error.h"

namespace store {

// The per-user protection of the ticket file: a block made here can only be
// opened by the same user, and only with the same entropy (the key derived
// from the PIN).

// Every unprotectData failure caused by entropy that does not fit the block
// matches this error with Is(); this is how a wrong PIN is recognised. Other
// failures (a damaged block, a block of another user or device, a missing
// device key) do not match it.
extern const global::Error ErrProtectInvalidData;

// An opaque block holding `plain`, bound to the current user and `entropy`.
global::Result<std::vector<unsigned char>> protectData(std::span<const unsigned char> plain,
                                                       std::span<const unsigned char> entropy);

// The plain bytes of a block made by protectData. The caller wipes them.
global::Result<std::vector<unsigned char>> unprotectData(std::span<const unsigned char> block,
                                                         std::span<const unsigned char> entropy);

}  // namespace store
