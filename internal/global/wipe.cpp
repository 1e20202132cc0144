#include "global/wipe.h"

#include <openssl/crypto.h>

namespace global {

// The whole capacity is cleared, not only the current length: a buffer that
// shrank still holds its older, longer content behind the end.
void Wipe(std::string& s)
{
    s.resize(s.capacity());
    if (!s.empty()) {
        OPENSSL_cleanse(s.data(), s.size());
    }
    s.clear();
}

void WipeBytes(void* p, std::size_t n)
{
    if (p != nullptr && n != 0) {
        OPENSSL_cleanse(p, n);
    }
}

void Wipe(std::vector<unsigned char>& v)
{
    v.resize(v.capacity());
    if (!v.empty()) {
        OPENSSL_cleanse(v.data(), v.size());
    }
    v.clear();
}

}  // namespace global
