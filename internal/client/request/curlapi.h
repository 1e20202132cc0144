#pragma once

// The libcurl functions the request helper calls, reached through one table.
// On Linux the table comes from libcurl opened at the first request, so a
// program that never sends one never maps libcurl and the libraries it
// pulls in (TLS, HTTP/2, SSH, LDAP, IDN); on Windows it holds the linked
// functions.

#include <curl/curl.h>

#include "global/error.h"

namespace client {

struct CurlApi {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_strerror) multi_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
};

// Fills the table once for the whole process and runs curl_global_init
// once, before any thread uses a handle. Safe to call from several threads;
// a failure (no libcurl, one too old) is kept and returned by every call.
global::Status LoadCurl();

// The filled table. Only after LoadCurl() succeeded.
const CurlApi& Curl();

// The platform's part of LoadCurl: where the functions come from.
global::Status BindCurl(CurlApi& api);

}  // namespace client
