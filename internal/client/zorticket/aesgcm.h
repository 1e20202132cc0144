#pragma once

#include <vector>

#include "global/error.h"

namespace zorticket {

// AES-GCM open (RFC 5116 layout): AES-128, -192 or -256 by the key's length,
// a 12-byte nonce, and `sealed` = ciphertext followed by its 16-byte tag, no
// associated data. The plaintext goes to `plain`, which is wiped on failure.
global::Status openAESGCM(const std::vector<unsigned char>& key, const std::vector<unsigned char>& nonce,
                          const std::vector<unsigned char>& sealed, std::vector<unsigned char>& plain);

}  // namespace zorticket
