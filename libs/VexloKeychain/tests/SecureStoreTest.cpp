/*
 * Checks SecureStore and QueryBuilder on a storage made without a backend. Passwords are keyed by
 * account and server, values by an optional label, a tag and a service, and the tests count items
 * in the shared storage to tell an update from a second insert. Value calls return directly,
 * whereas password reads and existence checks deliver through completions on the bound main queue,
 * so a test calls settle() before it looks at what they captured.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "VexloKeychain/BioMetricIDAuth.h"
#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/SecureStore.h"

using namespace VexloKeychain;

namespace {

// Copies just the characters, without a terminator, so "first" becomes five bytes.
Bytes bytes(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

class SecureStoreTest : public ::testing::Test {
protected:
    void SetUp() override { m_binding.emplace(*Dispatch::DispatchQueue::bindMain(m_main)); }

    // Lets the storage's worker finish, then the main queue run what it was handed.
    void settle()
    {
        // The flush comes first because the worker is what hands completions to the main queue;
        // run the other way round, the queue could go idle before they arrive.
        m_storage->flush();
        m_main.runUntilIdle();
    }

    Dispatch::VirtualTimeScheduler m_main;
    // Being declared after the scheduler, the binding is released before it.
    std::optional<Dispatch::MainQueueBinding> m_binding;
    std::shared_ptr<KeychainStorage> m_storage = KeychainStorage::make(nullptr);
    SecureStore m_store{std::make_shared<QueryBuilder>("com.vexlo.test", std::nullopt), m_storage};
};

TEST_F(SecureStoreTest, PasswordIsAddedThenUpdatedInPlace)
{
    ASSERT_TRUE(m_store.setPassword(bytes("first"), "rider@vexlo.test", "auth.example"));
    ASSERT_TRUE(m_store.setPassword(bytes("second"), "rider@vexlo.test", "auth.example"));
    // A second account on the same server shows that the update matches on the account too: the
    // count below stays at one and the read still gives "second".
    ASSERT_TRUE(m_store.setPassword(bytes("other"), "other@vexlo.test", "auth.example"));

    EXPECT_EQ(m_storage->find(ItemClass::internetPassword, {{"account", "rider@vexlo.test"}}).size(), 1u);
    std::optional<Bytes> read;
    std::optional<SecureStoreError> error;
    bool called = false;
    m_store.getPassword("rider@vexlo.test", "auth.example", [&](auto value, auto failure) {
        called = true;
        read = value;
        error = failure;
    });
    EXPECT_FALSE(called) << "the completion waits for the main queue";
    settle();
    ASSERT_TRUE(called);
    EXPECT_EQ(read, bytes("second"));
    EXPECT_FALSE(error);
    EXPECT_EQ(sharedBioMetricIDAuth().context()->touchIDAuthenticationAllowableReuseDuration(), 10.0);
}

TEST_F(SecureStoreTest, MissingPasswordReadsAsNoneWithoutError)
{
    int calls = 0;
    // Starts as true so that the false expected below can only have been written by the
    // completion.
    bool exists = true;
    m_store.getPassword("nobody@vexlo.test", "auth.example", [&](auto value, auto failure) {
        ++calls;
        EXPECT_FALSE(value);
        EXPECT_FALSE(failure);
    });
    m_store.existPassword("nobody@vexlo.test", "auth.example", [&](bool found) { exists = found; });
    settle();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(exists);

    ASSERT_TRUE(m_store.setPassword(bytes("pw"), "nobody@vexlo.test", "auth.example"));
    m_store.existPassword("nobody@vexlo.test", "auth.example", [&](bool found) { exists = found; });
    // Same account, other server: the server is part of the key, so the password saved above must
    // not be found.
    m_store.existPassword("nobody@vexlo.test", "elsewhere.example", [&](bool found) { EXPECT_FALSE(found); });
    settle();
    EXPECT_TRUE(exists);
}

TEST_F(SecureStoreTest, ValuesAreReplacedReadAndRemoved)
{
    struct Case {
        std::optional<std::string> label;
        const char* tag;
        const char* service;
    };
    // The two cases cover an absent and a present label; the first also uses one string as both
    // tag and service.
    for (const Case& c : {Case{std::nullopt, ".accessTokenOSX", ".accessTokenOSX"}, Case{"label", "tag", "service"}}) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(m_store.setValue("one", c.label, c.tag, c.service));
        ASSERT_TRUE(m_store.setValue("two", c.label, c.tag, c.service));
        // Two writes under one key leave one item, so the second replaced the first.
        EXPECT_EQ(m_storage->find(ItemClass::genericPassword, {{"tag", c.tag}}).size(), 1u);
        EXPECT_EQ(m_store.getValueText(c.label, c.tag, c.service).value(), "two");
        EXPECT_TRUE(m_store.existValue(c.label, c.tag, c.service));
        ASSERT_TRUE(m_store.removeValue(c.label, c.tag, c.service));
        // value() unwraps the successful result, and the optional inside it is what is empty: a
        // missing item is not an error.
        EXPECT_FALSE(m_store.getValue(c.label, c.tag, c.service).value());
        EXPECT_FALSE(m_store.existValue(c.label, c.tag, c.service));
        EXPECT_TRUE(m_store.removeValue(c.label, c.tag, c.service)) << "removing a missing item succeeds";
    }
    EXPECT_TRUE(m_store.removePassword("nobody", "nowhere"));
}

TEST_F(SecureStoreTest, EmptyTextAndInvalidUtf8)
{
    ASSERT_TRUE(m_store.setValue("", std::nullopt, "t", "s"));
    // An empty text is a stored value, distinct from a missing one, so the optional holds "" and
    // is not empty.
    EXPECT_EQ(m_store.getValueText(std::nullopt, "t", "s").value(), std::optional<std::string>(""));
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is no continuation byte (0x80 to 0xBF). The
    // text read therefore gives none, without an error, while the raw read returns both bytes
    // unchanged.
    ASSERT_TRUE(m_store.saveValue(Bytes{0xC3, 0x28}, std::nullopt, "t", "s"));
    EXPECT_EQ(m_store.getValueText(std::nullopt, "t", "s").value(), std::nullopt);
    EXPECT_EQ(m_store.getValue(std::nullopt, "t", "s").value(), (Bytes{0xC3, 0x28}));
}

TEST_F(SecureStoreTest, RemoveAllValuesTakesPasswordAndListedValuesOnly)
{
    ASSERT_TRUE(m_store.setPassword(bytes("pw"), "a@b.c", "srv"));
    ASSERT_TRUE(m_store.setValue("x", std::nullopt, "t1", "s1"));
    ASSERT_TRUE(m_store.setValue("y", std::nullopt, "t2", "s2"));

    // With an empty list only the password goes; t1 stays.
    ASSERT_TRUE(m_store.removeAllValues("a@b.c", "srv", {}));
    EXPECT_TRUE(m_storage->find(ItemClass::internetPassword, {}).empty());
    EXPECT_TRUE(m_store.existValue(std::nullopt, "t1", "s1"));

    // The password is already gone here, and the call still succeeds and goes on to the listed
    // pair.
    ASSERT_TRUE(m_store.removeAllValues("a@b.c", "srv", {{"t1", "s1"}}));
    EXPECT_FALSE(m_store.existValue(std::nullopt, "t1", "s1"));
    EXPECT_TRUE(m_store.existValue(std::nullopt, "t2", "s2"));
}

TEST(QueryBuilderTest, AccessGroupOnlyWhenSet)
{
    // The service name shows up in neither attribute set; the access group is the only attribute
    // the builder adds here.
    EXPECT_TRUE(QueryBuilder("svc", std::nullopt).buildQuery(ItemClass::genericPassword).attributes.empty());
    const auto query = QueryBuilder("svc", "group").buildQuery(ItemClass::internetPassword);
    EXPECT_EQ(query.secClass, ItemClass::internetPassword);
    EXPECT_EQ(query.attributes, (Attributes{{"accessGroup", "group"}}));
}

} // namespace
