#pragma once

#include <string>
#include <vector>

namespace global {

// Overwrites a buffer that held a PIN, a key or a secret before it is freed.
// The compiler may not drop these writes (OPENSSL_cleanse).
void Wipe(std::string& s);
void Wipe(std::vector<unsigned char>& v);

}  // namespace global
