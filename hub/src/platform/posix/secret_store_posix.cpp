// The Secret Service (GNOME Keyring, KWallet, KeePassXC, ...) through libsecret.
//
// libsecret's calls wait on D-Bus, and some waits have no end of their own: connecting to a bus that
// accepts and never answers, or unlocking a collection, which shows the person a prompt. So every
// operation runs on a thread of its own and the caller waits at most the bound; past it the operation is
// cancelled and the thread left to finish (or stay stuck) on its own, holding nothing the caller owns.
//
// Nothing here asks the store to unlock: that would show the person a prompt (or, with no one to answer it,
// quietly find nothing). Items are searched for locked or not, and a locked one is a failure of its own.
//
// FIXME: while a bus stays silent, every account command leaves one more stuck thread behind.

#include <libsecret/secret.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/secret_store.hpp"

namespace hub::platform {

namespace {

struct GErrorOwner {
    GError* error = nullptr;
    ~GErrorOwner() {
        if (error != nullptr) g_error_free(error);
    }
    std::string text() const { return error != nullptr ? error->message : "unknown failure"; }
};

// The item's attributes: the application, the secret's name, the configuration folder and the site.
// Items are matched by the attributes given, so a name without a site matches the folder's items of every
// site, and an item made by hand with secret-tool and the same attributes is the same secret.
struct Schema {
    explicit Schema(const SecretName& name) : schema_name(name.application + ".Secret"), folder(name.folder.string()) {
        schema.name = schema_name.c_str();
        schema.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        schema.attributes[0] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
        schema.attributes[1] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        schema.attributes[2] = {"folder", SECRET_SCHEMA_ATTRIBUTE_STRING};
        schema.attributes[3] = {"site", SECRET_SCHEMA_ATTRIBUTE_STRING};
        schema.attributes[4] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        attributes = secret_attributes_build(&schema, "application", name.application.c_str(), "name",
                                             name.name.c_str(), "folder", folder.c_str(), nullptr);
        if (!name.site.empty()) g_hash_table_insert(attributes, g_strdup("site"), g_strdup(name.site.c_str()));
    }
    ~Schema() {
        if (attributes != nullptr) g_hash_table_unref(attributes);
    }
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;

    std::string schema_name;
    std::string folder;
    SecretSchema schema{};
    GHashTable* attributes = nullptr;
};

// The items a search found, locked or not; freed with their list.
struct FoundItems {
    GList* items = nullptr;
    ~FoundItems() { g_list_free_full(items, g_object_unref); }
};

// The service, or nothing when there is none to ask: connecting to the session bus failed, or nothing on
// it provides the Secret Service (and nothing could be started to). Only a cancellation (the bound ran
// out) is a failure: a store may be there.
Result<SecretService*> open_service(GCancellable* cancellable) {
    GErrorOwner error;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable, &error.error);
    if (service != nullptr) return service;
    if (g_error_matches(error.error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        return fail(std::string(secret_store_silent_message));
    }
    return static_cast<SecretService*>(nullptr);
}

// The work of one operation, given the open service and a cancellable; it answers like the operation.
template <class T>
using Work = std::function<Result<T>(SecretService*, GCancellable*)>;

template <class T>
struct Pending {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Result<T>> answer;
    GCancellable* cancellable = g_cancellable_new();
    ~Pending() { g_object_unref(cancellable); }
};

// Runs `work` against the service on a thread of its own and waits at most `bound` for it. `none` is the
// answer when there is no store.
template <class T>
Result<T> within_bound(std::chrono::milliseconds bound, T none, Work<T> work) {
    auto pending = std::make_shared<Pending<T>>();
    std::thread([pending, none = std::move(none), work = std::move(work)] {
        Result<T> answer = [&]() -> Result<T> {
            HUB_TRY_DECLARE(service, open_service(pending->cancellable));
            if (service == nullptr) return none;
            Result<T> result = work(service, pending->cancellable);
            g_object_unref(service);
            return result;
        }();
        std::lock_guard lock(pending->mutex);
        pending->answer.emplace(std::move(answer));
        pending->done.notify_all();
    }).detach();

    std::unique_lock lock(pending->mutex);
    if (!pending->done.wait_for(lock, bound, [&] { return pending->answer.has_value(); })) {
        g_cancellable_cancel(pending->cancellable);
        return fail(std::string(secret_store_silent_message));
    }
    return std::move(*pending->answer);
}

// A cancelled call is the bound running out, whatever libsecret says about it.
Error store_failure(const GErrorOwner& error) {
    if (g_error_matches(error.error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        return fail(std::string(secret_store_silent_message));
    }
    return fail("the secret store refused: " + error.text());
}

}  // namespace

Result<SecretLookup> look_up_secret(const SecretName& name, std::chrono::milliseconds bound) {
    return within_bound<SecretLookup>(
        bound, SecretLookup{}, [name](SecretService* service, GCancellable* cancellable) -> Result<SecretLookup> {
            const Schema schema(name);
            GErrorOwner error;
            // Without SECRET_SEARCH_UNLOCK: locked items are found as they are, and only unlocked ones are read.
            const FoundItems found{secret_service_search_sync(
                service, &schema.schema, schema.attributes,
                static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), cancellable,
                &error.error)};
            if (error.error != nullptr) return store_failure(error);
            bool locked = false;
            for (GList* at = found.items; at != nullptr; at = at->next) {
                SecretItem* item = SECRET_ITEM(at->data);
                if (secret_item_get_locked(item)) {
                    locked = true;
                    continue;
                }
                SecretValue* value = secret_item_get_secret(item);
                if (value == nullptr) continue;
                gsize length = 0;
                const gchar* bytes = secret_value_get(value, &length);
                SecretLookup lookup{.store = SecretStore::Answered, .secret = std::string(bytes, length)};
                secret_value_unref(value);
                return lookup;
            }
            if (locked) return fail(std::string(secret_store_locked_message));
            return SecretLookup{.store = SecretStore::Answered};
        });
}

Result<SecretStore> keep_secret(const SecretName& name, std::string_view secret, std::chrono::milliseconds bound) {
    return within_bound<SecretStore>(
        bound, SecretStore::None,
        [name, secret = std::string(secret)](SecretService* service, GCancellable* cancellable) -> Result<SecretStore> {
            // Storing into a locked collection would ask the person to unlock it first.
            GErrorOwner error;
            SecretCollection* collection = secret_collection_for_alias_sync(
                service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable, &error.error);
            if (error.error != nullptr) return store_failure(error);
            if (collection != nullptr) {
                const bool locked = secret_collection_get_locked(collection);
                g_object_unref(collection);
                if (locked) return fail(std::string(secret_store_locked_message));
            }
            const Schema schema(name);
            SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
            const gboolean stored =
                secret_service_store_sync(service, &schema.schema, schema.attributes, SECRET_COLLECTION_DEFAULT,
                                          name.label.c_str(), value, cancellable, &error.error);
            secret_value_unref(value);
            if (!stored) return store_failure(error);
            return SecretStore::Answered;
        });
}

Result<SecretStore> remove_secret(const SecretName& name, std::chrono::milliseconds bound) {
    return within_bound<SecretStore>(
        bound, SecretStore::None, [name](SecretService* service, GCancellable* cancellable) -> Result<SecretStore> {
            const Schema schema(name);
            GErrorOwner error;
            const FoundItems found{secret_service_search_sync(service, &schema.schema, schema.attributes,
                                                              SECRET_SEARCH_ALL, cancellable, &error.error)};
            if (error.error != nullptr) return store_failure(error);
            bool locked = false;
            for (GList* at = found.items; at != nullptr; at = at->next) {
                SecretItem* item = SECRET_ITEM(at->data);
                if (secret_item_get_locked(item)) {
                    locked = true;
                    continue;
                }
                if (!secret_item_delete_sync(item, cancellable, &error.error)) return store_failure(error);
            }
            if (locked) return fail(std::string(secret_store_locked_message));
            return SecretStore::Answered;
        });
}

}  // namespace hub::platform
