/*
 * Fills the same libcurl function table from addresses resolved when the program is linked, so the
 * request code stays identical on both platforms.
 */
#include "client/request/curlapi.h"

namespace client {

// Windows links libcurl; the table holds the linked functions.
global::Status BindCurl(CurlApi& api)
{
    // Each CurlApi field needs an assignment here, since one left out keeps its null default and
    // fails only when called.
    api.global_init = &::curl_global_init;
    api.easy_init = &::curl_easy_init;
    api.easy_setopt = &::curl_easy_setopt;
    api.easy_cleanup = &::curl_easy_cleanup;
    api.easy_strerror = &::curl_easy_strerror;
    api.multi_init = &::curl_multi_init;
    api.multi_cleanup = &::curl_multi_cleanup;
    api.multi_add_handle = &::curl_multi_add_handle;
    api.multi_remove_handle = &::curl_multi_remove_handle;
    api.multi_perform = &::curl_multi_perform;
    api.multi_info_read = &::curl_multi_info_read;
    api.multi_poll = &::curl_multi_poll;
    api.multi_wakeup = &::curl_multi_wakeup;
    api.multi_strerror = &::curl_multi_strerror;
    api.slist_append = &::curl_slist_append;
    api.slist_free_all = &::curl_slist_free_all;
    api.url = &::curl_url;
    api.url_set = &::curl_url_set;
    api.url_cleanup = &::curl_url_cleanup;
    // Binding has no failure path here, but LoadCurl can still fail afterwards in
    // curl_global_init.
    return {};
}

}  // namespace client
