/*
 * Fills the libcurl function table at run time by opening the shared library and looking up each
 * function by name. LoadCurl reaches this through its one-time load, which calls curl_global_init
 * only after success here.
 */
#include "client/request/curlapi.h"

#include "dynload/dynload.h"

namespace client {

global::Status BindCurl(CurlApi& api)
{
    // The soname of libcurl's ABI since 7.16; the functions below need 7.68.
    auto lib = dynload::Library::Open("libcurl.so.4");
    if (!lib) {
        return global::Fail(lib.error());
    }
    dynload::Binder bind(*lib);
    // The name must belong to the field beside it. A field added to CurlApi needs its own line
    // here, or it stays null.
    bind(api.global_init, "curl_global_init");
    bind(api.easy_init, "curl_easy_init");
    bind(api.easy_setopt, "curl_easy_setopt");
    bind(api.easy_cleanup, "curl_easy_cleanup");
    bind(api.easy_strerror, "curl_easy_strerror");
    bind(api.multi_init, "curl_multi_init");
    bind(api.multi_cleanup, "curl_multi_cleanup");
    bind(api.multi_add_handle, "curl_multi_add_handle");
    bind(api.multi_remove_handle, "curl_multi_remove_handle");
    bind(api.multi_perform, "curl_multi_perform");
    bind(api.multi_info_read, "curl_multi_info_read");
    bind(api.multi_poll, "curl_multi_poll");
    bind(api.multi_wakeup, "curl_multi_wakeup");
    bind(api.multi_strerror, "curl_multi_strerror");
    bind(api.slist_append, "curl_slist_append");
    bind(api.slist_free_all, "curl_slist_free_all");
    bind(api.url, "curl_url");
    bind(api.url_set, "curl_url_set");
    bind(api.url_cleanup, "curl_url_cleanup");
    // The lookups are judged together here; an error travels through LoadCurl, and HTTPClient::Do
    // reports it as a transport error.
    if (auto done = bind.Done(); !done) {
        return global::Fail(done.error());
    }
    return {};
}

}  // namespace client
