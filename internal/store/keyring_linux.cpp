// The device key in the Secret Service. Every call is synchronous and made
// on the calling thread; libsecret runs its own main context for it, so any
// worker may save. Nothing here ever asks the service to prompt the user.

#include "store/keyring_linux.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "global/wipe.h"
#include "store/secretapi_linux.h"
#include "store/ticket.h"

namespace store {

// Defined here, ahead of the keyring's own errors, which match it too: the
// order of definitions in one file is the order they are made in.
const global::Error ErrDeviceKeyUnavailable = global::Error::New("the device key cannot be read");
const global::Error ErrNoKeyring =
    global::Error::Wrap("no Secret Service answers on the session bus", ErrDeviceKeyUnavailable);
const global::Error ErrKeyringLocked = global::Error::Wrap(
    "the keyring that holds the device key is locked; unlock it and try again", ErrDeviceKeyUnavailable);

namespace {

using global::Fail;
using global::Result;
using global::Status;

constexpr char kApplication[] = "vestrel-2fa-desktop";
constexpr char kLabel[] = "Vestrel 2FA Desktop device key";

const SecretSchema* deviceKeySchema()
{
    static const SecretSchema schema = {
        "net.vestrel.twofactordesktop.DeviceKey",
        SECRET_SCHEMA_NONE,
        {
            {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"key-id", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// Whether a session bus is named at all. Without this check GLib would try to
// start a bus of its own (dbus-launch), which a program must not do behind
// the user's back.
bool sessionBusNamed()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && address[0] != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') {
        return false;
    }
    struct stat st {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::string takeMessage(GError* error)
{
    std::string text = error != nullptr && error->message != nullptr ? error->message : "unknown failure";
    Libsecret().clear_error(&error);
    return text;
}

template <typename T, void (*Free)(T*)>
struct Owned {
    T* p = nullptr;
    Owned() = default;
    explicit Owned(T* raw) : p(raw) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned()
    {
        if (p != nullptr) {
            Free(p);
        }
    }
};

void unrefCollection(SecretCollection* c) { Libsecret().object_unref(c); }
void freeItems(GList* list) { Libsecret().list_free_full(list, Libsecret().object_unref); }
void unrefAttributes(GHashTable* h) { Libsecret().hash_table_unref(h); }
using Attributes = Owned<GHashTable, unrefAttributes>;
using Items = Owned<GList, freeItems>;
void unrefValue(SecretValue* v) { Libsecret().value_unref(v); }
using Value = Owned<SecretValue, unrefValue>;

// The attributes of this program's device keys; with an id, of that key only.
GHashTable* attributesFor(std::string_view keyId)
{
    const SecretApi& g = Libsecret();
    GHashTable* attributes = g.hash_table_new_full(g.str_hash, g.str_equal, g.mem_free, g.mem_free);
    g.hash_table_insert(attributes, g.str_dup("application"), g.str_dup(kApplication));
    if (!keyId.empty()) {
        g.hash_table_insert(attributes, g.str_dup("key-id"), g.str_ndup(keyId.data(), keyId.size()));
    }
    return attributes;
}

// A copy of the key for libsecret that is wiped when libsecret lets it go.
void wipeAndFree(gpointer data)
{
    global::WipeBytes(data, kDeviceKeyLen);
    Libsecret().mem_free(data);
}

}  // namespace

struct Keyring::Handle {
    SecretService* service = nullptr;
    ~Handle()
    {
        if (service != nullptr) {
            Libsecret().object_unref(service);
        }
    }
};

Keyring::Keyring(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
Keyring::~Keyring() = default;
Keyring::Keyring(Keyring&&) noexcept = default;

Result<Keyring> Keyring::Open()
{
    if (!sessionBusNamed()) {
        return Fail(ErrNoKeyring);
    }
    // Loaded only now that a bus is named: without one the key file serves,
    // and libsecret with GIO is never mapped.
    if (auto loaded = LoadLibsecret(); !loaded) {
        return std::unexpected(
            global::Error::Wrap("the keyring cannot be used: " + loaded.error().Text(), ErrNoKeyring));
    }
    // A service of its own rather than the shared one: libsecret caches that
    // for the whole process, and it would outlive a restarted keyring daemon.
    GError* error = nullptr;
    SecretService* service = Libsecret().service_open_sync(Libsecret().service_get_type(), nullptr,
                                                        SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (service == nullptr) {
        return std::unexpected(global::Error::Wrap(ErrNoKeyring.Text() + ": " + takeMessage(error), ErrNoKeyring));
    }
    auto handle = std::make_unique<Handle>();
    handle->service = service;
    return Keyring(std::move(handle));
}

Result<Keyring::Found> Keyring::Find(std::string_view keyId, DeviceKey& key)
{
    Attributes attributes(attributesFor(keyId));
    GError* error = nullptr;
    // Locked items are listed too (SECRET_SEARCH_ALL) but never unlocked:
    // that is how a locked keyring is told apart from one without the key.
    const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS);
    Items items(Libsecret().service_search_sync(handle_->service, deviceKeySchema(), attributes.p, flags, nullptr,
                                             &error));
    if (error != nullptr) {
        return Fail("keyring search: " + takeMessage(error));
    }
    bool sawLocked = false;
    for (GList* at = items.p; at != nullptr; at = at->next) {
        auto* item = static_cast<SecretItem*>(at->data);
        if (Libsecret().item_get_locked(item)) {
            sawLocked = true;
            continue;
        }
        Value value(Libsecret().item_get_secret(item));
        if (value.p == nullptr) {
            sawLocked = true;  // unlocked, yet the secret did not come: treat as not readable
            continue;
        }
        gsize length = 0;
        const gchar* bytes = Libsecret().value_get(value.p, &length);
        if (length != kDeviceKeyLen) {
            return Fail("keyring: the device key is not " + std::to_string(kDeviceKeyLen) + " bytes long");
        }
        std::memcpy(key.bytes.data(), bytes, kDeviceKeyLen);
        return Found::Key;
    }
    if (sawLocked) {
        return Fail(ErrKeyringLocked);
    }
    return Found::Missing;
}

Status Keyring::Store(const DeviceKey& key, std::string_view keyId)
{
    GError* error = nullptr;
    Owned<SecretCollection, unrefCollection> collection(
        Libsecret().collection_for_alias_sync(handle_->service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE,
                                           nullptr, &error));
    if (error != nullptr) {
        return Fail("keyring: " + takeMessage(error));
    }
    if (collection.p == nullptr) {
        return Fail("keyring: there is no default collection to keep the device key in");
    }
    if (Libsecret().collection_get_locked(collection.p)) {
        return Fail(ErrKeyringLocked);
    }
    auto* copy = static_cast<gchar*>(Libsecret().mem_alloc(kDeviceKeyLen));
    std::memcpy(copy, key.bytes.data(), kDeviceKeyLen);
    Value value(Libsecret().value_new_full(copy, kDeviceKeyLen, "application/octet-stream", wipeAndFree));
    Attributes attributes(attributesFor(keyId));
    if (!Libsecret().service_store_sync(handle_->service, deviceKeySchema(), attributes.p,
                                     SECRET_COLLECTION_DEFAULT, kLabel, value.p, nullptr, &error)) {
        return Fail("keyring: storing the device key failed: " + takeMessage(error));
    }
    return {};
}

Status Keyring::Remove(std::string_view keyId)
{
    Attributes attributes(attributesFor(keyId));
    GError* error = nullptr;
    // False without an error means nothing matched.
    (void)Libsecret().service_clear_sync(handle_->service, deviceKeySchema(), attributes.p, nullptr, &error);
    if (error != nullptr) {
        return Fail("keyring: removing the device key failed: " + takeMessage(error));
    }
    return {};
}

}  // namespace store
