/*
 * Exercises SecureManager on a storage made without a backend, so the items stay in memory. The
 * fixture binds a virtual-time scheduler as the main queue and shares one storage between the
 * manager and the tests, which look into it to see what was really kept. Encryption, saving and
 * removal return their result directly, while password reads answer through a completion that
 * needs the storage flushed and then the main queue run, in that order.
 */
#include <optional>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/SecureEnclaveHelper.h"
#include "VexloKeychain/SecureManager.h"

using namespace VexloKeychain;

namespace {

class SecureManagerTest : public ::testing::Test {
protected:
    void SetUp() override { m_binding.emplace(*Dispatch::DispatchQueue::bindMain(m_main)); }

    Dispatch::VirtualTimeScheduler m_main;
    // Declared after m_main, so the binding is destroyed first, while the scheduler it refers to
    // still exists.
    std::optional<Dispatch::MainQueueBinding> m_binding;
    std::shared_ptr<KeychainStorage> m_storage = KeychainStorage::make(nullptr);
    SecureManager m_manager{std::nullopt, std::make_shared<QueryBuilder>("com.vexlo.test", std::nullopt), m_storage};
};

TEST_F(SecureManagerTest, NoEnclaveButAnAccessControl)
{
    EXPECT_FALSE(m_manager.isAvailable());
    const auto control = SecureEnclaveHelper::accessControl();
    ASSERT_TRUE(control);
    // The comparison is exact, so an extra flag fails as much as a missing one: bits 30, 3 and 0
    // together give 0x40000009.
    EXPECT_EQ(control->flags, (1u << 30) | (1u << 3) | 1u);
}

TEST_F(SecureManagerTest, EncryptedItemsRoundTripAndAreNotPlainText)
{
    const std::string secret = "refresh-token-\xC3\xA9-value";
    ASSERT_TRUE(m_manager.encryptAndSaveItem(secret, std::nullopt, "tag", "service"));
    const auto stored = m_manager.getValue(std::nullopt, "tag", "service").value();
    ASSERT_TRUE(stored);
    // Sizes count bytes: the text has 22, as its accented letter takes two, so the stored item has
    // 65 + 22 + 16 = 103.
    EXPECT_EQ(stored->size(), 65 + secret.size() + 16);
    EXPECT_EQ(std::string(stored->begin(), stored->end()).find("refresh-token"), std::string::npos);
    EXPECT_EQ(m_manager.recoverAndDecryptItem(std::nullopt, "tag", "service").value(), secret);

    // Two encryptions of one text differ (a fresh ephemeral key each time).
    EXPECT_NE(m_manager.encrypt(secret).value(), m_manager.encrypt(secret).value());
    // The private key lives in the keychain, as one item.
    EXPECT_EQ(m_storage->find(ItemClass::key, {}).size(), 1u);
}

TEST_F(SecureManagerTest, FailuresOfEncryptedItems)
{
    const auto missing = m_manager.recoverAndDecryptItem(std::nullopt, "never", "saved");
    ASSERT_FALSE(missing);
    EXPECT_EQ(std::get<SecureStoreError>(missing.error()), SecureStoreError::data2StringConversionError());

    auto cipher = m_manager.encrypt("text").value().value();
    // Flipping one bit keeps the length, so the failure has to come from the content and not from
    // a size check.
    cipher.back() ^= 0x01;
    const auto tampered = m_manager.decryptedData(cipher);
    ASSERT_FALSE(tampered);
    EXPECT_TRUE(std::holds_alternative<SecureEnclaveError>(tampered.error()));
    EXPECT_FALSE(m_manager.decryptedData(Bytes(10, 0)));

    // Plain bytes that are no UTF-8 come back with replacement characters.
    const auto invalid = m_manager.encrypt(std::string_view("a\xFF", 2)).value().value();
    // 0xFF never occurs in UTF-8, so it turns into the three bytes of U+FFFD and the two-byte
    // input reads back as four bytes.
    EXPECT_EQ(m_manager.decryptedData(invalid).value(), std::optional<std::string>("a\xEF\xBF\xBD"));
}

TEST_F(SecureManagerTest, RemoveAllValuesDropsTheKeySoTheNextEncryptionMakesANewOne)
{
    const auto before = m_manager.encrypt("secret").value().value();
    ASSERT_TRUE(m_manager.savePassword("pw", "a@b.c", "srv"));
    ASSERT_TRUE(m_manager.removeAllValues("a@b.c", "srv", {}));
    EXPECT_TRUE(m_storage->find(ItemClass::key, {}).empty());
    EXPECT_TRUE(m_storage->find(ItemClass::internetPassword, {}).empty());
    // This has to run before the next encryption, which makes a new key. Without a key the call
    // succeeds with no text; with a different key, as at the end of the test, it is an error.
    EXPECT_EQ(m_manager.decryptedData(before).value(), std::nullopt) << "no key: none";

    const auto after = m_manager.encrypt("secret").value().value();
    EXPECT_EQ(m_manager.decryptedData(after).value(), "secret");
    EXPECT_FALSE(m_manager.decryptedData(before)) << "the old key is gone";
}

TEST_F(SecureManagerTest, PasswordReadsComeBackOnTheMainQueue)
{
    ASSERT_TRUE(m_manager.savePassword("s3cret", "a@b.c", "srv"));
    std::optional<std::string> password;
    bool exists = false;
    m_manager.getPassword("a@b.c", "srv", [&](auto text, auto error) {
        EXPECT_TRUE(Dispatch::DispatchQueue::main().isCurrent());
        EXPECT_FALSE(error);
        password = text;
    });
    m_manager.existPassword("a@b.c", "srv", [&](bool found) { exists = found; });
    m_storage->flush();
    // Flushing finishes the storage's work but only queues the completion, so the password is
    // still unset until the main queue runs.
    EXPECT_FALSE(password);
    m_main.runUntilIdle();
    EXPECT_EQ(password, "s3cret");
    EXPECT_TRUE(exists);
}

TEST(KeychainStorageTest, WithoutBackendSecretsStayInMemoryAndTheRiderIsToldOnce)
{
    auto storage = KeychainStorage::make(nullptr);
    EXPECT_FALSE(storage->isPersistent());
    // The notice is spent per process, so this holds only if nothing in the same process took it
    // earlier.
    EXPECT_TRUE(storage->takeVolatileStorageNotice());
    EXPECT_FALSE(storage->takeVolatileStorageNotice());
    EXPECT_FALSE(KeychainStorage::make(nullptr)->takeVolatileStorageNotice()) << "once per process";
}

} // namespace
