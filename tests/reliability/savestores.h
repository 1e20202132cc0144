#pragma once

#include <cstdint>
#include <string>

#include "store/service.h"

namespace reliability {

// The PIN every store of these tests is saved under.
inline constexpr std::string_view kPin = "583920";

// Store number `k` of a deterministic sequence: `Period` is k itself, so a
// file tells which store it holds; 1 + k % 500 tickets, so the size grows
// from 1 to 500 and starts over; odd and even numbers differ in every
// ticket's texts. Fills `data` under the caller's exclusive lock.
void fillStore(store::UserData& data, std::int64_t k);

// Store number `k` in its file form as text (testsupport::StoreJSON), to
// compare with what a file holds.
std::string expectedText(std::int64_t k);

}  // namespace reliability
