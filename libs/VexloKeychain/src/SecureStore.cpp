/*
 * Turns password and value requests into attribute queries and runs them on the KeychainStorage.
 * Passwords are internetPassword items addressed by account and server; values are genericPassword
 * items addressed by tag, service and an optional label. Queries start from the QueryBuilder, so
 * its access group applies to both kinds. getPassword and existPassword hand their lookup to the
 * storage's perform and answer on the main queue, while the other methods call the storage
 * directly and return the outcome. A refused write or removal becomes a SecureStoreError carrying
 * the storage's status.
 */
#include "VexloKeychain/SecureStore.h"

#include <utility>

#include "Dispatch/DispatchQueue.h"
#include "Utf8Text.h"
#include "VexloKeychain/BioMetricIDAuth.h"
#include "VexloKeychain/KeychainStorage.h"

namespace VexloKeychain {

namespace {

// Password writes and existence checks authorise through the shared context for 10 s.
void shortenSharedReuseDuration()
{
    // The earlier duration is not restored afterwards, so the 10 s remain set on that context once
    // the calling operation has finished.
    sharedBioMetricIDAuth().context()->setTouchIDAuthenticationAllowableReuseDuration(10.0);
}

} // namespace

SecureStore::SecureStore(std::shared_ptr<const QueryBuilder> secureStoreQueryable,
                         std::shared_ptr<KeychainStorage> storage)
    : m_secureStoreQueryable(std::move(secureStoreQueryable)), m_storage(std::move(storage))
{}

// Tries to update first and adds an item only when nothing matched, so saving a password again
// changes the existing item and creates no second one.
std::expected<void, SecureStoreError> SecureStore::setPassword(const Bytes& value, std::string_view account,
                                                               std::string_view server)
{
    shortenSharedReuseDuration();
    auto query = m_secureStoreQueryable->buildQuery(ItemClass::internetPassword);
    // insert_or_assign lets these values win over any the builder may have put under the same
    // names; emplace would keep the builder's.
    query.attributes.insert_or_assign("label", std::string(passwordKey));
    query.attributes.insert_or_assign("account", std::string(account));
    query.attributes.insert_or_assign("server", std::string(server));
    const auto updated = m_storage->update(query.secClass, query.attributes, value);
    if (!updated) {
        return std::unexpected(SecureStoreError::refused(updated.error().status));
    }
    // A count of zero is not a failure: no item had these attributes yet. The same attributes then
    // describe the new item, so a later call finds it by the same query.
    if (*updated == 0) {
        if (auto added = m_storage->store(KeychainItem{query.secClass, std::move(query.attributes), value}); !added) {
            return std::unexpected(SecureStoreError::refused(added.error().status));
        }
    }
    return {};
}

// Asks by account and server alone, without the label that setPassword writes. A missing password
// is reported as empty bytes with no error.
void SecureStore::getPassword(std::string account, std::string server,
                              std::function<void(std::optional<Bytes>, std::optional<SecureStoreError>)> completition)
{
    auto query = m_secureStoreQueryable->buildQuery(ItemClass::internetPassword);
    query.attributes.insert_or_assign("account", std::move(account));
    query.attributes.insert_or_assign("server", std::move(server));
    // The job captures the storage pointer and the query but not `this`, so the SecureStore may be
    // destroyed before the job runs.
    m_storage->perform([storage = m_storage, query = std::move(query), completition = std::move(completition)] {
        auto found = storage->find(query.secClass, query.attributes);
        std::optional<Bytes> bytes;
        // When several items match, the first one found is used.
        if (!found.empty()) {
            bytes = std::move(found.front().value);
        }
        // The callback runs on the main queue, whichever thread did the lookup. Being a copy owned
        // by the job, it stays valid after getPassword has returned.
        Dispatch::DispatchQueue::main().async([completition, bytes = std::move(bytes)] {
            if (completition) {
                completition(bytes, std::nullopt);
            }
        });
    });
}

// Unlike getPassword, this query includes the label, so it looks for an item with the attributes
// setPassword writes.
void SecureStore::existPassword(std::string account, std::string server, std::function<void(bool)> completition)
{
    auto query = m_secureStoreQueryable->buildQuery(ItemClass::internetPassword);
    query.attributes.insert_or_assign("account", std::move(account));
    query.attributes.insert_or_assign("label", std::string(passwordKey));
    query.attributes.insert_or_assign("server", std::move(server));
    m_storage->perform([storage = m_storage, query = std::move(query), completition = std::move(completition)] {
        // Set inside the job, directly before the lookup, and not when the request is made.
        shortenSharedReuseDuration();
        const bool exists = !storage->find(query.secClass, query.attributes).empty();
        Dispatch::DispatchQueue::main().async([completition, exists] {
            if (completition) {
                completition(exists);
            }
        });
    });
}

// Uses the same attributes as getPassword, so it addresses the items that method can return.
std::expected<void, SecureStoreError> SecureStore::removePassword(std::string_view account, std::string_view server)
{
    auto query = m_secureStoreQueryable->buildQuery(ItemClass::internetPassword);
    query.attributes.insert_or_assign("account", std::string(account));
    query.attributes.insert_or_assign("server", std::string(server));
    if (auto removed = m_storage->remove(query.secClass, query.attributes); !removed) {
        return std::unexpected(SecureStoreError::refused(removed.error().status));
    }
    return {};
}

// Shared by the value methods, so saving, reading and removing agree on how an item is addressed.
// An absent label is left out of the query, whereas an empty string is added as a label with no
// text. With the label "a", tag "t" and service "s" the query has three attributes besides the
// access group, and without the label two.
KeychainQuery SecureStore::valueQuery(const std::optional<std::string>& label, std::string_view tag,
                                      std::string_view service) const
{
    auto query = m_secureStoreQueryable->buildQuery(ItemClass::genericPassword);
    if (label) {
        query.attributes.insert_or_assign("label", *label);
    }
    query.attributes.insert_or_assign("tag", std::string(tag));
    query.attributes.insert_or_assign("service", std::string(service));
    return query;
}

// Deletes whatever matches and then adds the new item, whereas setPassword updates in place.
std::expected<void, SecureStoreError> SecureStore::saveValue(const Bytes& value,
                                                             const std::optional<std::string>& label,
                                                             std::string_view tag, std::string_view service)
{
    auto query = valueQuery(label, tag, service);
    // The delete's outcome is printed and never stops the save.
    const auto removed = m_storage->remove(query.secClass, query.attributes);
    // A delete that worked but matched nothing is printed as the itemNotFound status number, a
    // refused one as its own status number, and one that removed something as "Removed".
    const auto status = removed ? KeychainStatus::itemNotFound : removed.error().status;
    detail::debugPrint(removed && *removed > 0 ? std::string("Removed") : std::to_string(static_cast<int>(status)));
    // The attributes may be moved out only here, since the delete above still needed them.
    if (auto added = m_storage->store(KeychainItem{query.secClass, std::move(query.attributes), value}); !added) {
        return std::unexpected(SecureStoreError::refused(added.error().status));
    }
    return {};
}

// Hands the item to the storage in one call with no delete before it, so dealing with an item
// already there is left to the storage's store.
std::expected<void, SecureStoreError> SecureStore::replaceValue(const Bytes& value,
                                                                const std::optional<std::string>& label,
                                                                std::string_view tag, std::string_view service)
{
    auto query = valueQuery(label, tag, service);
    if (auto stored = m_storage->store(KeychainItem{query.secClass, std::move(query.attributes), value}); !stored) {
        return std::unexpected(SecureStoreError::refused(stored.error().status));
    }
    return {};
}

std::expected<void, SecureStoreError> SecureStore::setValue(std::string_view value,
                                                            const std::optional<std::string>& label,
                                                            std::string_view tag, std::string_view service)
{
    return saveValue(detail::utf8Bytes(value), label, tag, service);
}

// Finding nothing is a success with an empty optional. A stored value of zero length differs from
// that: it comes back as an optional holding empty Bytes.
std::expected<std::optional<Bytes>, SecureStoreError>
SecureStore::getValue(const std::optional<std::string>& label, std::string_view tag, std::string_view service) const
{
    const auto query = valueQuery(label, tag, service);
    auto found = m_storage->find(query.secClass, query.attributes);
    if (found.empty()) {
        return std::optional<Bytes>();
    }
    return std::optional<Bytes>(std::move(found.front().value));
}

// Keeps the distinction getValue makes: a missing item stays an empty optional and is not turned
// into an empty text.
std::expected<std::optional<std::string>, SecureStoreError>
SecureStore::getValueText(const std::optional<std::string>& label, std::string_view tag, std::string_view service) const
{
    auto bytes = getValue(label, tag, service);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    if (!*bytes) {
        return std::optional<std::string>();
    }
    return detail::utf8Text(**bytes);
}

// Uses the same query as getValue, so both agree on whether an item is there.
bool SecureStore::existValue(const std::optional<std::string>& label, std::string_view tag,
                             std::string_view service) const
{
    const auto query = valueQuery(label, tag, service);
    return !m_storage->find(query.secClass, query.attributes).empty();
}

std::expected<void, SecureStoreError> SecureStore::removeValue(const std::optional<std::string>& label,
                                                               std::string_view tag, std::string_view service)
{
    const auto query = valueQuery(label, tag, service);
    if (auto removed = m_storage->remove(query.secClass, query.attributes); !removed) {
        return std::unexpected(SecureStoreError::refused(removed.error().status));
    }
    return {};
}

// Removes the password first, then the values in the order given, and returns the first refusal.
// Later entries are then left in place, and earlier removals are not undone.
std::expected<void, SecureStoreError> SecureStore::removeAllValues(std::string_view userAccount,
                                                                   std::string_view server,
                                                                   const std::vector<TagService>& tagServices)
{
    if (auto removed = removePassword(userAccount, server); !removed) {
        return removed;
    }
    for (const auto& [tag, service] : tagServices) {
        // Passes no label, so the removal asks by tag and service. An empty list of pairs removes
        // just the password.
        if (auto removed = removeValue(std::nullopt, tag, service); !removed) {
            return removed;
        }
    }
    return {};
}

} // namespace VexloKeychain
