#include "global/wipe.h"

#include <openssl/crypto.h>

namespace global {

void Wipe(std::string& s)
{
    if (!s.empty()) {
        OPENSSL_cleanse(s.data(), s.size());
    }
    s.clear();
}

void Wipe(std::vector<unsigned char>& v)
{
    if (!v.empty()) {
        OPENSSL_cleanse(v.data(), v.size());
    }
    v.clear();
}

}  // namespace global
