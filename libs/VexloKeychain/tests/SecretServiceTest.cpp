/*
 * Runs the keychain against a real Secret Service in a test session, with storage made the way a
 * program makes it. Setup empties the keyring, and a test then writes through one Keychain,
 * destroys it and reads through a second, so what is read has gone through the service. The probe
 * program adds a second process, started with its own view of the session bus. Further tests cover
 * a locked collection, where removal has to fail visibly, and a missing bus, where secrets must
 * stay in memory.
 */
#include <cstdlib>
#include <expected>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "VexloKeychain/KeychainController.h"
#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/SecureEnclaveHelper.h"
#include "VexloKeychain/SecureManager.h"
#include "support/SecretServiceSession.h"

using namespace VexloKeychain;
using VexloKeychain::testing::SecretServiceSession;

namespace {

constexpr const char* server = "auth.vexlo.test";

// Runs the probe and gives back the text after its result marker, or an empty string when there is
// none, as after a write.
std::string probeResult(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{VEXLO_KEYCHAIN_PROBE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = VexloKeychain::testing::runProgram(command);
    EXPECT_EQ(result.status, 0) << result.output;
    const auto at = result.output.find("RESULT ");
    if (at == std::string::npos) {
        return {};
    }
    const auto end = result.output.find('\n', at);
    // Seven is the length of the marker with its space. For "RESULT a|b|c" and a line break, the
    // marker is at 0 and the break at 12, which leaves 5 characters: "a|b|c". Without a line break
    // the count is larger than what is left, and substr takes the rest.
    return result.output.substr(at + 7, end - at - 7);
}

// The keychain over the session's Secret Service, as a program run would make it.
struct Keychain {
    // Has to come before the manager, which takes this pointer when it is initialised.
    std::shared_ptr<KeychainStorage> storage = KeychainStorage::makeDefault();
    SecureManager manager{SecureEnclaveHelper::accessControl(),
                          std::make_shared<QueryBuilder>("com.vexlo.test", std::nullopt), storage};
    KeychainController controller() { return KeychainController(manager, server); }
};

class SecretServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& session = SecretServiceSession::shared();
        // The session is shared between tests, so it may have failed to start long before this
        // one; its own message says why.
        ASSERT_TRUE(session.ready()) << session.failure();
        m_binding.emplace(*Dispatch::DispatchQueue::bindMain(m_main));
        // Each case starts from an empty keyring, also when the cases share one process.
        Keychain keychain;
        for (auto itemClass : {ItemClass::internetPassword, ItemClass::genericPassword, ItemClass::key}) {
            // An empty query removes the whole class. The three classes cover what these tests
            // store: passwords, tokens and the encryption key.
            keychain.storage->remove(itemClass, {});
        }
    }

    std::optional<std::string> password(Keychain& keychain, const std::string& email)
    {
        std::optional<std::string> result;
        keychain.controller().getPassword(email, [&](auto text, auto error) {
            EXPECT_FALSE(error);
            result = text;
        });
        // The storage has to finish the lookup before the main queue is run, since running that
        // queue is what delivers the callback.
        keychain.storage->flush();
        m_main.runUntilIdle();
        return result;
    }

    Dispatch::VirtualTimeScheduler m_main;
    std::optional<Dispatch::MainQueueBinding> m_binding;
};

TEST_F(SecretServiceTest, PasswordAndTokensOutliveTheKeychainThatStoredThem)
{
    {
        // The writer lives in its own scope, so its copy of the items is gone before the reader
        // opens.
        Keychain writer;
        EXPECT_TRUE(writer.storage->isPersistent());
        EXPECT_FALSE(writer.manager.takeVolatileStorageNotice());
        auto controller = writer.controller();
        controller.saveOnKeychain("rider@vexlo.test", "first-password");
        controller.saveOnKeychain("rider@vexlo.test", "second-password");
        controller.saveAccessToken("access-token-value");
        controller.saveRefreshToken("refresh-token-value");
        // Saved encrypted, so the reader needs both this item and the key that the writer used.
        ASSERT_TRUE(writer.manager.encryptAndSaveItem("sealed", std::nullopt, "sealed-tag", "sealed-service"));
    }
    Keychain reader;
    auto controller = reader.controller();
    EXPECT_EQ(password(reader, "rider@vexlo.test"), "second-password");
    // Two saves for one email must leave one item, not a second one beside it.
    EXPECT_EQ(reader.storage->find(ItemClass::internetPassword, {}).size(), 1u) << "updated in place";
    EXPECT_EQ(controller.getAccesstoken(), "access-token-value");
    EXPECT_EQ(controller.getRefreshToken(), "refresh-token-value");
    // Succeeds only if the key outlived the first manager too.
    EXPECT_EQ(reader.manager.recoverAndDecryptItem(std::nullopt, "sealed-tag", "sealed-service").value(), "sealed");

    // Nothing secret reached a file in clear: the keyring's file is encrypted.
    const auto& home = SecretServiceSession::shared().home();
    for (const char* secret : {"second-password", "access-token-value", "refresh-token-value"}) {
        EXPECT_TRUE(VexloKeychain::testing::filesContaining(home, secret).empty()) << secret;
    }
}

TEST_F(SecretServiceTest, RemovalReachesTheSecretService)
{
    {
        Keychain writer;
        auto controller = writer.controller();
        controller.saveOnKeychain("rider@vexlo.test", "pw");
        controller.saveAccessToken("a");
        controller.saveRefreshToken("r");
        // Makes sure that there is a key for the removal to take away.
        ASSERT_TRUE(writer.manager.encrypt("x").value());
        ASSERT_TRUE(controller.removeAllValues("rider@vexlo.test"));
    }
    Keychain reader;
    EXPECT_EQ(password(reader, "rider@vexlo.test"), std::nullopt);
    EXPECT_EQ(reader.controller().getAccesstoken(), std::nullopt);
    EXPECT_EQ(reader.controller().getRefreshToken(), std::nullopt);
    // Asks a storage that loaded its items after the removal, so anything left in the service
    // would show here.
    for (auto itemClass : {ItemClass::internetPassword, ItemClass::genericPassword, ItemClass::key}) {
        EXPECT_TRUE(reader.storage->find(itemClass, {}).empty());
    }
}

// The Secret Service keeps a locked collection's items when asked to delete them, and says
// nothing of it: the keychain must not report them gone.
TEST_F(SecretServiceTest, ALockedKeyringKeepsWhatItWasAskedToRemoveAndTheCallerIsTold)
{
    Keychain keychain;
    auto controller = keychain.controller();
    ASSERT_TRUE(controller.saveOnKeychain("rider@vexlo.test", "kept-password"));
    ASSERT_TRUE(controller.saveAccessToken("kept-access"));
    ASSERT_TRUE(controller.saveRefreshToken("kept-refresh"));
    // Locked after the saves, so the items are in the keyring and just the removals meet the lock.
    ASSERT_TRUE(SecretServiceSession::shared().lockDefaultCollection());

    const auto removed = controller.removeAllValues("rider@vexlo.test");
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error(), SecureStoreError::unhandledError("User interaction is not allowed."));
    EXPECT_FALSE(controller.removeCredentialsOnKeychain());
    EXPECT_FALSE(keychain.manager.removePassword("rider@vexlo.test", server));

    // The outer optional tells whether the callback ran at all, the inner value how the removal
    // ended.
    std::optional<std::expected<void, SecureStoreError>> background;
    controller.removeInBackground(
        std::nullopt, [&](std::expected<void, SecureStoreError> outcome) { background = std::move(outcome); });
    // Flushing is enough to get this callback, without running the main queue as a password lookup
    // needs.
    keychain.storage->flush();
    ASSERT_TRUE(background);
    EXPECT_FALSE(*background);

    // A refused removal must leave the readable copy in place too, or the caller would believe the
    // items gone until the next start.
    EXPECT_EQ(controller.getAccesstoken(), "kept-access");
    EXPECT_EQ(controller.getRefreshToken(), "kept-refresh");
    EXPECT_EQ(password(keychain, "rider@vexlo.test"), "kept-password");
    // Asks the service directly, past the keychain's own code and its copy. SearchItems gives the
    // paths of unlocked and locked matches, so items in the locked collection are found as well.
    const auto left = VexloKeychain::testing::runProgram(
        {"gdbus", "call", "--session", "--dest", "org.freedesktop.secrets", "--object-path", "/org/freedesktop/secrets",
         "--method", "org.freedesktop.Secret.Service.SearchItems", "{'xdg:schema': 'com.vexlo.Keychain'}"});
    EXPECT_EQ(left.status, 0);
    EXPECT_NE(left.output.find("/org/freedesktop/secrets/collection/"), std::string::npos)
        << "the items are still in the keyring: " << left.output;
}

TEST_F(SecretServiceTest, TwoProcessesSeeTheSameItems)
{
    // Writing prints no result, so an empty string is expected here; the exit status is checked
    // inside the helper.
    ASSERT_TRUE(
        probeResult({"write", server, "rider@vexlo.test", "probe-pw", "probe-access", "probe-refresh"}).empty());
    {
        Keychain keychain;
        EXPECT_EQ(password(keychain, "rider@vexlo.test"), "probe-pw");
        EXPECT_EQ(keychain.controller().getAccesstoken(), "probe-access");
        auto controller = keychain.controller();
        controller.saveAccessToken("here-access");
        controller.saveOnKeychain("rider@vexlo.test", "here-pw");
        // Sits between two saves on purpose. It takes both tokens, then a new access token is
        // saved, so the other process must see "here-pw|after-removal|-". Were the removal applied
        // last, the access token would be missing too.
        controller.removeCredentialsOnKeychain();
        controller.saveAccessToken("after-removal");
    }
    EXPECT_EQ(probeResult({"read", server, "rider@vexlo.test"}), "here-pw|after-removal|-");
}

TEST_F(SecretServiceTest, WithoutASecretServiceSecretsStayInMemoryAndTheRiderIsTold)
{
    // Kept as a copy, because the variable is overwritten next and has to be put back.
    const std::string address = SecretServiceSession::shared().busAddress();
    // Child processes inherit the environment, so the probes started from here on look for a bus
    // that does not exist.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vexlo-bus", 1);
    const auto notice = probeResult({"persistence"});
    const auto written = VexloKeychain::testing::runProgram(
        {VEXLO_KEYCHAIN_PROBE, "write", server, "rider@vexlo.test", "volatile-pw", "volatile-access", "r"});
    // Put back before the checks, so that the last probe below, and tests that follow in this
    // process, reach the real bus again.
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

    EXPECT_EQ(notice, "keychain_unavailable_message");
    // A missing service does not make the write command fail; the probe goes on with memory alone.
    EXPECT_EQ(written.status, 0);
    const auto& home = SecretServiceSession::shared().home();
    // Looks for a fallback file: the values may be lost with the process but must not be written
    // in clear.
    EXPECT_TRUE(VexloKeychain::testing::filesContaining(home, "volatile-pw").empty());
    EXPECT_TRUE(VexloKeychain::testing::filesContaining(home, "volatile-access").empty());
    // Read over the real bus, three dashes mean that neither the password nor a token was stored
    // there.
    EXPECT_EQ(probeResult({"read", server, "rider@vexlo.test"}), "-|-|-") << "nothing reached the service";
}

} // namespace
