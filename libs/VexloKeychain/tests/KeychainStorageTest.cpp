/*
 * Checks KeychainStorage against a backend that logs its calls and can be told to fail. The
 * backend keeps its items in a record shared with the test, so they outlive the storage and a
 * second storage can load them again. The storage answers reads from its own copy, and the tests
 * hold that copy to what the backend accepted: writes arrive in call order, and a refused one
 * changes neither side. When the first load fails, the storage works from memory and sends the
 * backend nothing more.
 */
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/SecureStore.h"

using namespace VexloKeychain;

namespace {

// A backend that holds items in a list shared with the test and logs every call.
struct BackendRecord {
    std::mutex mutex;
    std::vector<KeychainItem> items;
    std::vector<std::string> calls;
    // Makes loadAll fail, which the storage takes to mean that there is no service.
    bool failLoad = false;
    // Makes store and remove fail as a locked keychain would, leaving the items as they are.
    bool failWrites = false;
};

class RecordingBackend final : public KeychainBackend {
public:
    // The storage owns the backend, but the record is shared, so the test can still read it after
    // both are gone.
    explicit RecordingBackend(std::shared_ptr<BackendRecord> record) : m_record(std::move(record)) {}

    std::expected<std::vector<KeychainItem>, BackendError> loadAll() override
    {
        std::lock_guard lock(m_record->mutex);
        // Logged before the failure check, so a refused call shows up in the list too.
        m_record->calls.push_back("loadAll");
        if (m_record->failLoad) {
            return std::unexpected(BackendError{KeychainStatus::notAvailable, "no service"});
        }
        return m_record->items;
    }
    std::expected<void, BackendError> store(const KeychainItem& item) override
    {
        std::lock_guard lock(m_record->mutex);
        m_record->calls.push_back("store " + std::string(item.value.begin(), item.value.end()));
        if (m_record->failWrites) {
            return std::unexpected(BackendError{KeychainStatus::interactionNotAllowed, "locked"});
        }
        // An item with the same class and attributes is replaced, not added. Storing "one" and
        // then "two" under tag "a" leaves a single item, "two".
        std::erase_if(m_record->items, [&](const KeychainItem& held) {
            return held.itemClass == item.itemClass && held.attributes == item.attributes;
        });
        m_record->items.push_back(item);
        return {};
    }
    std::expected<void, BackendError> remove(ItemClass itemClass, const Attributes& query) override
    {
        std::lock_guard lock(m_record->mutex);
        // Logs the value of the query's first attribute, so a query for tag "b" reads "remove b";
        // an empty query reads "remove all".
        m_record->calls.push_back("remove " + (query.empty() ? std::string("all") : query.begin()->second));
        if (m_record->failWrites) {
            return std::unexpected(BackendError{KeychainStatus::interactionNotAllowed, "locked"});
        }
        std::erase_if(m_record->items, [&](const KeychainItem& held) { return matches(held, itemClass, query); });
        return {};
    }

private:
    std::shared_ptr<BackendRecord> m_record;
};

// Uses the tag as the service too, so two tokens with the same tag have equal attributes and the
// later one replaces the earlier.
KeychainItem token(const std::string& tag, const std::string& value)
{
    return KeychainItem{
        ItemClass::genericPassword, {{"tag", tag}, {"service", tag}}, Bytes(value.begin(), value.end())};
}

TEST(KeychainStorageTest, WritesReachTheBackendInCallOrderAndANewStorageReadsThem)
{
    auto record = std::make_shared<BackendRecord>();
    {
        // The scope destroys the storage before the log is compared, so no write is still on its
        // way.
        auto storage = KeychainStorage::make(std::make_unique<RecordingBackend>(record));
        EXPECT_TRUE(storage->isPersistent());
        storage->store(token("a", "one"));
        storage->store(token("a", "two"));
        // Gives the number of items changed. The backend has no update call: it sees the change as
        // a store of the item with its new value, logged as "store 3".
        EXPECT_EQ(storage->update(ItemClass::genericPassword, {{"tag", "a"}}, Bytes{'3'}), 1u);
        storage->store(token("b", "bee"));
        // A failure would count as 0 here and so fail the comparison.
        EXPECT_EQ(storage->remove(ItemClass::genericPassword, {{"tag", "b"}}).value_or(0), 1u);
        EXPECT_EQ(storage->find(ItemClass::genericPassword, {}).size(), 1u) << "the copy answers at once";
    }
    // One load at the start, then the writes in the order they were asked for; the find in between
    // adds no call because the copy answers it.
    EXPECT_EQ(record->calls,
              (std::vector<std::string>{"loadAll", "store one", "store two", "store 3", "store bee", "remove b"}));

    // A new storage has no copy of its own yet, so what it finds must come from the record.
    auto reopened = KeychainStorage::make(std::make_unique<RecordingBackend>(record));
    const auto found = reopened->find(ItemClass::genericPassword, {{"tag", "a"}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().value, Bytes{'3'});
}

TEST(KeychainStorageTest, AWriteTheBackendRefusesIsReportedAndChangesNothing)
{
    auto record = std::make_shared<BackendRecord>();
    auto storage = KeychainStorage::make(std::make_unique<RecordingBackend>(record));
    ASSERT_TRUE(storage->store(token("a", "old")));
    // Switched on after one write went through, so there is an old value that the refused calls
    // could damage.
    record->failWrites = true;

    const auto stored = storage->store(token("a", "new"));
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error().status, KeychainStatus::interactionNotAllowed);
    const auto updated = storage->update(ItemClass::genericPassword, {{"tag", "a"}}, Bytes{'3'});
    ASSERT_FALSE(updated);
    EXPECT_EQ(updated.error().status, KeychainStatus::interactionNotAllowed);
    EXPECT_FALSE(storage->store(token("b", "bee")));
    const auto removed = storage->remove(ItemClass::genericPassword, {{"tag", "a"}});
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error().status, KeychainStatus::interactionNotAllowed);

    // The copy still says what the backend holds, so the next start finds the same.
    const auto found = storage->find(ItemClass::genericPassword, {});
    // A count of one covers the refused new item "b" as well as the refused removal of "a".
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().value, Bytes({'o', 'l', 'd'}));

    // The store above it hears the refusal in the keychain's words.
    SecureStore store(std::make_shared<QueryBuilder>("com.vexlo.test", std::nullopt), storage);
    // The backend's interactionNotAllowed status comes out of SecureStore as an unhandledError
    // with readable text, for writes and removals alike.
    const auto password = store.setPassword(Bytes{'p', 'w'}, "rider@vexlo.test", "auth.vexlo.test");
    ASSERT_FALSE(password);
    EXPECT_EQ(password.error(), SecureStoreError::unhandledError("User interaction is not allowed."));
    EXPECT_FALSE(store.saveValue(Bytes{'t'}, std::nullopt, "token", "token"));
    // The tag and service are both "a", as the token helper made them, so there is an item to
    // remove and the refusal is a real one.
    const auto value = store.removeValue(std::nullopt, "a", "a");
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error(), SecureStoreError::unhandledError("User interaction is not allowed."));
    EXPECT_EQ(storage->find(ItemClass::genericPassword, {{"tag", "a"}}).size(), 1u);
}

TEST(KeychainStorageTest, AnUnreachableServiceMeansMemoryOnly)
{
    auto record = std::make_shared<BackendRecord>();
    // Has to be set before the storage is made, since that is when the items are loaded.
    record->failLoad = true;
    auto storage = KeychainStorage::make(std::make_unique<RecordingBackend>(record));
    EXPECT_FALSE(storage->isPersistent());
    storage->store(token("a", "memory"));
    storage->flush();
    EXPECT_EQ(record->calls, (std::vector<std::string>{"loadAll"})) << "nothing more is sent to it";
    EXPECT_EQ(storage->find(ItemClass::genericPassword, {}).size(), 1u);
    // The notice is how a caller learns that its secrets will not outlast the process.
    EXPECT_TRUE(storage->takeVolatileStorageNotice());
}

} // namespace
