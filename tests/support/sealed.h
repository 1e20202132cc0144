#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What an organisation's server does with an account before it answers an
// activation: AES-GCM under the link's key, sent as "nonce.ciphertext.tag".
// Failures of OpenSSL itself throw std::runtime_error.
namespace testsupport {

std::vector<unsigned char> randomBytes(std::size_t n);

// Base64 with "-" and "_" for "+" and "/", padding kept.
std::string urlBase64(const std::vector<unsigned char>& data);

struct Sealed {
    std::vector<unsigned char> nonce, ciphertext, tag;

    // "nonce.ciphertext.tag" as the server sends it.
    std::string Text() const { return urlBase64(nonce) + "." + urlBase64(ciphertext) + "." + urlBase64(tag); }
};

// AES-GCM (the key's length picks 128, 192 or 256 bits), RFC 5116 layout,
// under the nonce given: a fuzz target needs the same bytes every run.
Sealed seal(const std::vector<unsigned char>& key, std::string_view plain, const std::vector<unsigned char>& nonce);

// The same with a random nonce of `nonceSize` bytes, as a server sends it.
Sealed seal(const std::vector<unsigned char>& key, std::string_view plain, std::size_t nonceSize = 12);

// The key as the activation link carries it: Base32 without padding.
std::string linkKey(const std::vector<unsigned char>& key);

}  // namespace testsupport
