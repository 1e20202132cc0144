#include "global/wipe.h"

namespace global {

// The whole capacity is cleared, not only the current length: a buffer that
// shrank still holds its older, longer content behind the end.
void Wipe(std::string& s)
{
    s.resize(s.capacity());
    WipeBytes(s.data(), s.size());
    s.clear();
}

void Wipe(std::vector<unsigned char>& v)
{
    v.resize(v.capacity());
    WipeBytes(v.data(), v.size());
    v.clear();
}

}  // namespace global
