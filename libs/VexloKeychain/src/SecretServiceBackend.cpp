/*
 * Stores, lists and removes keychain items in the desktop's Secret Service through libsecret's
 * synchronous calls, so an operation blocks its caller until the service replies. An item travels
 * as an attribute table, with its class under the "class" key beside its own attributes, and
 * loadAll turns such a table back into an item. A GError leaves the backend as a BackendError
 * whose status tells a locked keyring and a cancelled request from other trouble. The backend
 * object keeps no state between calls.
 */
#include "SecretServiceBackend.h"

#include <memory>
#include <optional>
#include <string>

#include <libsecret/secret.h>

namespace VexloKeychain {

namespace {

// Every attribute an item may carry; the schema name keeps other programs' items out of reach.
const SecretSchema* schema()
{
    // The null name ends the attribute list. libsecret checks attribute names against it, so a new
    // attribute needs a row here before an item can carry it.
    static const SecretSchema value = {
        "com.vexlo.Keychain",
        SECRET_SCHEMA_NONE,
        {
            {"class", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"label", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"tag", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"accessGroup", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &value;
}

struct HashTableDeleter {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
struct ValueDeleter {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using HashTable = std::unique_ptr<GHashTable, HashTableDeleter>;
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;
using ValuePtr = std::unique_ptr<SecretValue, ValueDeleter>;

// The table borrows the texts of `attributes`, which must outlive it.
HashTable toTable(ItemClass itemClass, const Attributes& attributes)
{
    // Created without destroy functions: releasing the table leaves the borrowed texts alone.
    HashTable table(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(table.get(), const_cast<char*>("class"), const_cast<char*>(itemClassName(itemClass)));
    for (const auto& [name, value] : attributes) {
        g_hash_table_insert(table.get(), const_cast<char*>(name.c_str()), const_cast<char*>(value.c_str()));
    }
    return table;
}

// Takes ownership of `raw` and frees it. A locked keyring becomes interactionNotAllowed and a
// cancelled request authFailed; other errors, and a null `raw`, stay notAvailable.
BackendError failure(GError* raw)
{
    ErrorPtr error(raw);
    BackendError result;
    result.status = KeychainStatus::notAvailable;
    if (error) {
        result.detail = error->message ? error->message : "";
        if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED) {
            result.status = KeychainStatus::interactionNotAllowed;
        } else if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED) {
            result.status = KeychainStatus::authFailed;
        }
    }
    return result;
}

// An internetPassword with the server "alpha" is labelled "Vexlo password for alpha", and one
// without a server just "Vexlo password".
std::string displayLabel(const KeychainItem& item)
{
    // Shown by keyring managers; names the item without anything secret.
    switch (item.itemClass) {
    case ItemClass::internetPassword: {
        const auto server = item.attributes.find("server");
        return "Vexlo password" + (server != item.attributes.end() ? " for " + server->second : std::string());
    }
    case ItemClass::genericPassword: {
        const auto service = item.attributes.find("service");
        return "Vexlo" + (service != item.attributes.end() ? " " + service->second : std::string());
    }
    case ItemClass::key:
        return "Vexlo private key";
    }
    return "Vexlo";
}

// Inverse of itemClassName, found by trying the listed classes. A class missing from this list
// would still be stored, but loadAll would skip its items.
std::optional<ItemClass> classNamed(std::string_view name)
{
    for (auto candidate : {ItemClass::internetPassword, ItemClass::genericPassword, ItemClass::key}) {
        if (name == itemClassName(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// The calls pass a null cancellable, so a request that has begun cannot be interrupted from this
// class.
class SecretServiceBackend final : public KeychainBackend {
public:
    std::expected<std::vector<KeychainItem>, BackendError> loadAll() override
    {
        // The table stays empty on purpose: with no attributes to compare, the search matches
        // whatever is stored under the schema.
        HashTable query(g_hash_table_new(g_str_hash, g_str_equal));
        GError* error = nullptr;
        // ALL asks for more than the first match, UNLOCK has the service open locked collections,
        // which can prompt the user, and LOAD_SECRETS fetches the secrets along with the items.
        const auto flags =
            static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
        GList* found = secret_password_searchv_sync(schema(), query.get(), flags, nullptr, &error);
        if (error) {
            return std::unexpected(failure(error));
        }
        std::vector<KeychainItem> items;
        for (GList* node = found; node; node = node->next) {
            auto* retrievable = static_cast<SecretRetrievable*>(node->data);
            HashTable attributes(secret_retrievable_get_attributes(retrievable));
            KeychainItem item;
            // Stays false when the "class" attribute is absent or unrecognised; such an item is
            // skipped below instead of failing the load.
            bool known = false;
            GHashTableIter iter;
            gpointer name = nullptr;
            gpointer value = nullptr;
            g_hash_table_iter_init(&iter, attributes.get());
            while (g_hash_table_iter_next(&iter, &name, &value)) {
                const std::string_view key(static_cast<const char*>(name));
                if (key == "class") {
                    if (auto itemClass = classNamed(static_cast<const char*>(value))) {
                        item.itemClass = *itemClass;
                        known = true;
                    }
                } else if (key != "xdg:schema") {
                    // libsecret adds "xdg:schema" itself to record the schema name. Leaving it out
                    // gives back the attributes that store was handed.
                    item.attributes.emplace(std::string(key), std::string(static_cast<const char*>(value)));
                }
            }
            GError* retrieveError = nullptr;
            ValuePtr secret(secret_retrievable_retrieve_secret_sync(retrievable, nullptr, &retrieveError));
            if (retrieveError) {
                // The list and its objects belong to this method, so an early exit has to free
                // them too. One unreadable secret fails the whole load, and the caller gets no
                // partial list.
                g_list_free_full(found, g_object_unref);
                return std::unexpected(failure(retrieveError));
            }
            if (!known || !secret) {
                continue;
            }
            gsize length = 0;
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(secret_value_get(secret.get(), &length));
            // Copied by length, so zero bytes inside the secret survive, and copied now because
            // `secret` releases its value when this iteration ends.
            item.value.assign(bytes, bytes + length);
            items.push_back(std::move(item));
        }
        g_list_free_full(found, g_object_unref);
        return items;
    }

    std::expected<void, BackendError> store(const KeychainItem& item) override
    {
        const auto table = toTable(item.itemClass, item.attributes);
        // The explicit size matters: a negative one would make libsecret measure the data as text
        // and stop at the first zero byte.
        ValuePtr secret(secret_value_new(reinterpret_cast<const gchar*>(item.value.data()),
                                         static_cast<gssize>(item.value.size()), "application/octet-stream"));
        GError* error = nullptr;
        const auto label = displayLabel(item);
        // When the collection already holds an item with these same attributes, libsecret updates
        // it instead of adding a second one.
        secret_password_storev_binary_sync(schema(), table.get(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                           secret.get(), nullptr, &error);
        if (error) {
            return std::unexpected(failure(error));
        }
        return {};
    }

    std::expected<void, BackendError> remove(ItemClass itemClass, const Attributes& query) override
    {
        const auto table = toTable(itemClass, query);
        GError* error = nullptr;
        // The boolean result is left unread because it is also false when nothing matched, which
        // counts as success here.
        secret_password_clearv_sync(schema(), table.get(), nullptr, &error);
        if (error) {
            return std::unexpected(failure(error));
        }
        // The service keeps the items of a locked collection and says nothing of it: whatever
        // still matches was refused.
        GList* left = secret_password_searchv_sync(schema(), table.get(), SECRET_SEARCH_ALL, nullptr, &error);
        if (error) {
            return std::unexpected(failure(error));
        }
        // Noted before the list is freed. This search omits the UNLOCK flag, so it does not ask
        // for the keyring to be opened; with no match the list is null.
        const bool kept = left != nullptr;
        g_list_free_full(left, g_object_unref);
        if (kept) {
            return std::unexpected(BackendError{KeychainStatus::interactionNotAllowed,
                                                "the keyring is locked: its items were not removed"});
        }
        return {};
    }
};

} // namespace

std::unique_ptr<KeychainBackend> makeSecretServiceBackend()
{
    return std::make_unique<SecretServiceBackend>();
}

} // namespace VexloKeychain
