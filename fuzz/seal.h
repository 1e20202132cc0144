#pragma once

#include <string>
#include <string_view>

namespace fuzz {

// The Base32 text of the fixed 16-byte content key the activation target
// uses, as an activation link carries it.
const std::string& contentKeyText();

// `plain` sealed under that key with AES-128-GCM and a fixed nonce, as
// "nonce.ciphertext.tag" in URL-safe Base64: what a server sends.
std::string sealContent(std::string_view plain);

}  // namespace fuzz
