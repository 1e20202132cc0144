#include "client/request/curlapi.h"

#include <mutex>
#include <optional>

namespace client {

namespace {

CurlApi table;
std::optional<global::Error> loadError;

void load()
{
    if (auto bound = BindCurl(table); !bound) {
        loadError = bound.error();
        return;
    }
    // curl_global_init is not thread-safe; here it runs exactly once, and
    // every request waits for it through the once flag.
    if (const CURLcode rc = table.global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
        loadError = global::Error::New(std::string("libcurl could not be initialised: ") + table.easy_strerror(rc));
    }
}

}  // namespace

global::Status LoadCurl()
{
    static std::once_flag once;
    std::call_once(once, load);
    if (loadError) {
        return global::Fail(*loadError);
    }
    return {};
}

const CurlApi& Curl()
{
    return table;
}

}  // namespace client
