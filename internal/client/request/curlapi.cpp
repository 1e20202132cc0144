#include "client/request/curlapi.h"

#include "dynload/lazy.h"

namespace client {

namespace {

global::Status load(CurlApi& api)
{
    if (auto bound = BindCurl(api); !bound) {
        return bound;
    }
    // curl_global_init is not thread-safe; here it runs exactly once, and
    // every request waits for it through the table's first load.
    if (const CURLcode rc = api.global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
        return global::Fail(std::string("libcurl could not be initialised: ") + api.easy_strerror(rc));
    }
    return {};
}

dynload::LazyTable<CurlApi, global::Status>& lazyCurl()
{
    static dynload::LazyTable<CurlApi, global::Status> table(load);
    return table;
}

}  // namespace

global::Status LoadCurl()
{
    return lazyCurl().Load();
}

const CurlApi& Curl()
{
    return lazyCurl().Get();
}

}  // namespace client
