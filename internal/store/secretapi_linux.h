#pragma once

// Linux only: the libsecret, GObject and GLib functions the keyring code
// calls, taken from libsecret opened at the first keyring access. A start
// that never reaches the keyring (the key file, no session bus, the PIN
// page before a PIN is entered) never maps libsecret, GIO and GObject.
// Internal to the store package.

#include <libsecret/secret.h>

#include "global/error.h"

namespace store {

struct SecretApi {
    // libsecret
    decltype(&::secret_service_get_type) service_get_type = nullptr;
    decltype(&::secret_service_open_sync) service_open_sync = nullptr;
    decltype(&::secret_service_search_sync) service_search_sync = nullptr;
    decltype(&::secret_service_store_sync) service_store_sync = nullptr;
    decltype(&::secret_service_clear_sync) service_clear_sync = nullptr;
    decltype(&::secret_collection_for_alias_sync) collection_for_alias_sync = nullptr;
    decltype(&::secret_collection_get_locked) collection_get_locked = nullptr;
    decltype(&::secret_item_get_locked) item_get_locked = nullptr;
    decltype(&::secret_item_get_secret) item_get_secret = nullptr;
    decltype(&::secret_value_new_full) value_new_full = nullptr;
    decltype(&::secret_value_get) value_get = nullptr;
    decltype(&::secret_value_unref) value_unref = nullptr;
    // GObject and GLib, reached through libsecret's own dependencies
    decltype(&::g_object_unref) object_unref = nullptr;
    decltype(&::g_clear_error) clear_error = nullptr;
    decltype(&::g_list_free_full) list_free_full = nullptr;
    decltype(&::g_hash_table_new_full) hash_table_new_full = nullptr;
    decltype(&::g_hash_table_insert) hash_table_insert = nullptr;
    decltype(&::g_hash_table_unref) hash_table_unref = nullptr;
    decltype(&::g_str_hash) str_hash = nullptr;
    decltype(&::g_str_equal) str_equal = nullptr;
    decltype(&::g_malloc) mem_alloc = nullptr;
    decltype(&::g_free) mem_free = nullptr;
    decltype(&::g_strdup) str_dup = nullptr;
    decltype(&::g_strndup) str_ndup = nullptr;
};

// Opens libsecret and fills the table, once for the process (safe from any
// thread). A failure (libsecret missing or too old) is kept and returned by
// every call.
global::Status LoadLibsecret();

// The filled table. Only after LoadLibsecret() succeeded.
const SecretApi& Libsecret();

}  // namespace store
