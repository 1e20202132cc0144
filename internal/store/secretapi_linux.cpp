/*
 * Looks up the library functions that the keyring code calls by name at run time and keeps them in
 * one table of pointers. The lazy table runs bindSecret to fill itself, LoadLibsecret reports how
 * that went, and Libsecret hands out the result, so a successful load has to come first.
 */
#include "store/secretapi_linux.h"

#include "dynload/dynload.h"
#include "dynload/lazy.h"

namespace store {

namespace {

global::Status bindSecret(SecretApi& api)
{
    auto lib = dynload::Library::Open("libsecret-1.so.0");
    if (!lib) {
        return global::Fail(lib.error());
    }
    // The lookup goes by text, so the compiler cannot notice a name bound to the wrong field; each
    // name must be the function in that field's decltype.
    dynload::Binder bind(*lib);
    bind(api.service_get_type, "secret_service_get_type");
    bind(api.service_open_sync, "secret_service_open_sync");
    bind(api.service_search_sync, "secret_service_search_sync");
    bind(api.service_store_sync, "secret_service_store_sync");
    bind(api.service_clear_sync, "secret_service_clear_sync");
    bind(api.collection_for_alias_sync, "secret_collection_for_alias_sync");
    bind(api.collection_get_locked, "secret_collection_get_locked");
    bind(api.item_get_locked, "secret_item_get_locked");
    bind(api.item_get_secret, "secret_item_get_secret");
    bind(api.value_new_full, "secret_value_new_full");
    bind(api.value_get, "secret_value_get");
    bind(api.value_unref, "secret_value_unref");
    bind(api.object_unref, "g_object_unref");
    bind(api.clear_error, "g_clear_error");
    bind(api.list_free_full, "g_list_free_full");
    bind(api.hash_table_new_full, "g_hash_table_new_full");
    bind(api.hash_table_insert, "g_hash_table_insert");
    bind(api.hash_table_unref, "g_hash_table_unref");
    bind(api.str_hash, "g_str_hash");
    bind(api.str_equal, "g_str_equal");
    bind(api.mem_alloc, "g_malloc");
    bind(api.mem_free, "g_free");
    bind(api.str_dup, "g_strdup");
    bind(api.str_ndup, "g_strndup");
    if (auto done = bind.Done(); !done) {
        return global::Fail(done.error());
    }
    return {};
}

dynload::LazyTable<SecretApi, global::Status>& lazySecret()
{
    // Both public functions must reach this same object, or Get() would see a table that Load()
    // never filled.
    static dynload::LazyTable<SecretApi, global::Status> table(bindSecret);
    return table;
}

}  // namespace

global::Status LoadLibsecret()
{
    return lazySecret().Load();
}

const SecretApi& Libsecret()
{
    return lazySecret().Get();
}

}  // namespace store
