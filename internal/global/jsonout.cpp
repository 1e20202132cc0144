#include "global/jsonout.h"

#include "global/wipe.h"

namespace global {

std::string DumpJSON(const nlohmann::ordered_json& value)
{
    std::string plain = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Outside strings compact JSON never contains these three characters, so
    // replacing them everywhere only touches string contents.
    std::string out;
    out.reserve(plain.size());
    for (char c : plain) {
        switch (c) {
        case '<': out += "\\u003c"; break;
        case '>': out += "\\u003e"; break;
        case '&': out += "\\u0026"; break;
        default: out.push_back(c);
        }
    }
    // The text may hold ticket secrets; the caller owns the only copy now.
    Wipe(plain);
    return out;
}

}  // namespace global
