/*
 * Runs KeychainController against storage made without a backend, and against a backend that can
 * refuse one chosen value. The fixture binds a virtual scheduler as the main queue and makes a
 * temporary folder that stands for the place of the old settings suite. Tokens are read back
 * directly, while a password comes through a callback, so the fixture's helper first flushes the
 * storage and then runs the main queue. The legacy tests put tokens into a UserDefaults suite
 * first and check that they end up in the keychain and leave the folder's files. The saveTokens
 * tests hold the storage's writer busy to show what happens before and after it answers.
 */
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Foundation/UserDefaults.h"
#include "VexloKeychain/KeychainController.h"
#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/SecureManager.h"
#include "support/SecretServiceSession.h"

using namespace VexloKeychain;

namespace {

constexpr const char* server = "auth.vexlo.test";

class KeychainControllerTest : public ::testing::Test {
protected:
    // The binding sits in an optional so that it can be made here and still last until the fixture
    // is destroyed.
    void SetUp() override
    {
        m_binding.emplace(*Dispatch::DispatchQueue::bindMain(m_main));
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string, and the folder's name is known only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "vexlo-legacy-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Makes a new controller over the same manager and folder at each call, so a test can write
    // through one and read through another.
    KeychainController controller() { return KeychainController(m_manager, server, m_folder); }

    // Fetches a password as if the call were synchronous. The callback writes to a local by
    // reference, so it has to run before this method returns.
    std::optional<std::string> password(const std::string& email)
    {
        // The start value tells a callback that did not run from one that reported none: "unset"
        // matches neither std::nullopt nor a password used in these tests.
        std::optional<std::string> result = "unset";
        controller().getPassword(email, [&](auto text, auto error) {
            EXPECT_FALSE(error);
            result = text;
        });
        // The order matters: flushing lets the storage finish its queued work, and running the
        // main queue then delivers the answer. The other way round, the queue could be idle before
        // the answer was posted.
        m_storage->flush();
        m_main.runUntilIdle();
        return result;
    }

    // Declared before the binding, so it is destroyed after it and the bound scheduler outlives
    // its binding.
    Dispatch::VirtualTimeScheduler m_main;
    std::optional<Dispatch::MainQueueBinding> m_binding;
    std::filesystem::path m_folder;
    // Has to stay above the manager, whose initialiser takes this pointer; members are initialised
    // in the order of their declaration.
    std::shared_ptr<KeychainStorage> m_storage = KeychainStorage::make(nullptr);
    SecureManager m_manager{std::nullopt, std::make_shared<QueryBuilder>("com.vexlo.test", std::nullopt), m_storage};
};

TEST_F(KeychainControllerTest, TokensAndPasswordAreStoredAndRead)
{
    auto writer = controller();
    writer.saveAccessToken("access-1");
    writer.saveRefreshToken("refresh-1");
    writer.saveOnKeychain("rider@vexlo.test", "pw-1");
    writer.saveOnKeychain("rider@vexlo.test", "pw-2");

    auto reader = controller();
    // Equality goes by identity, not by settings: two controllers made alike over one manager
    // differ, while a copy equals its source. The hash has to tell the two apart as well.
    EXPECT_FALSE(reader == writer);
    EXPECT_NE(std::hash<KeychainController>{}(reader), std::hash<KeychainController>{}(writer));
    EXPECT_TRUE(reader == KeychainController(reader));
    EXPECT_EQ(reader.getAccesstoken(), "access-1");
    EXPECT_EQ(reader.getRefreshToken(), "refresh-1");
    // The second save for the same email replaced the first; an address with nothing saved gives
    // none and no error.
    EXPECT_EQ(password("rider@vexlo.test"), "pw-2");
    EXPECT_EQ(password("someone@vexlo.test"), std::nullopt);

    reader.saveAccessToken("");
    EXPECT_EQ(writer.getAccesstoken(), std::optional<std::string>("")) << "empty is a value, not none";
}

TEST_F(KeychainControllerTest, RemoveAllValuesLeavesNothing)
{
    auto keychain = controller();
    keychain.saveAccessToken("a");
    keychain.saveRefreshToken("r");
    keychain.saveOnKeychain("rider@vexlo.test", "pw");
    // Encrypting brings a key item into the storage. Without it the key check at the end would
    // hold even if removal ignored keys.
    ASSERT_TRUE(m_manager.encrypt("x").value());

    EXPECT_TRUE(keychain.removeAllValues("rider@vexlo.test"));
    EXPECT_EQ(keychain.getAccesstoken(), std::nullopt);
    EXPECT_EQ(keychain.getRefreshToken(), std::nullopt);
    EXPECT_EQ(password("rider@vexlo.test"), std::nullopt);
    // An empty query puts no condition on the attributes, so this looks at the whole key class.
    EXPECT_TRUE(m_storage->find(ItemClass::key, {}).empty());
}

TEST_F(KeychainControllerTest, RemoveCredentialsKeepsThePassword)
{
    auto keychain = controller();
    keychain.saveAccessToken("a");
    keychain.saveRefreshToken("r");
    keychain.saveOnKeychain("rider@vexlo.test", "pw");
    // Takes both tokens but leaves the password, unlike removeAllValues, which is given the email
    // and removes the password too.
    EXPECT_TRUE(keychain.removeCredentialsOnKeychain());
    EXPECT_EQ(keychain.getAccesstoken(), std::nullopt);
    EXPECT_EQ(keychain.getRefreshToken(), std::nullopt);
    EXPECT_EQ(password("rider@vexlo.test"), "pw");
}

TEST_F(KeychainControllerTest, LegacySuiteTokensMoveIntoTheKeychainOnce)
{
    {
        // The inner scope lets go of the suite before a controller opens the same name in the same
        // folder.
        auto legacy = Foundation::UserDefaults::open(server, m_folder).value();
        ASSERT_TRUE(legacy->set(".accessTokenOSX", Foundation::DefaultsValue(std::string("legacy-access"))));
        ASSERT_TRUE(legacy->set(".refreshTokenOSX", Foundation::DefaultsValue(std::string("legacy-refresh"))));
        // A key that is not a token: it has to survive, which shows that the move takes out single
        // entries and not the whole suite.
        ASSERT_TRUE(legacy->set("unrelated", Foundation::DefaultsValue(std::string("kept"))));
    }
    auto keychain = controller();
    EXPECT_EQ(keychain.getAccesstoken(), "legacy-access");
    EXPECT_EQ(keychain.getRefreshToken(), "legacy-refresh");

    // Searches the files themselves, so a token that was merely hidden from the suite's readers
    // but still on disk would be found.
    EXPECT_TRUE(VexloKeychain::testing::filesContaining(m_folder, "legacy-access").empty());
    EXPECT_TRUE(VexloKeychain::testing::filesContaining(m_folder, "legacy-refresh").empty());
    EXPECT_FALSE(VexloKeychain::testing::filesContaining(m_folder, "kept").empty());
    // Reads past the controller, from the manager's own store, to show that the token was really
    // written there and not just passed through from the suite.
    EXPECT_EQ(m_manager.store().getValueText(std::nullopt, ".accessTokenOSX", ".accessTokenOSX").value(),
              "legacy-access");
    // The suite no longer has the token, so a fresh controller can answer only from what was
    // moved.
    EXPECT_EQ(controller().getAccesstoken(), "legacy-access");
}

TEST_F(KeychainControllerTest, SavingATokenDropsTheLegacyCopyAndWritesNoFile)
{
    {
        auto legacy = Foundation::UserDefaults::open(server, m_folder).value();
        ASSERT_TRUE(legacy->set(".accessTokenOSX", Foundation::DefaultsValue(std::string("old-access"))));
    }
    controller().saveAccessToken("new-access");
    controller().saveRefreshToken("new-refresh");
    // The short search word covers three things at once: the old value "old-access", the new value
    // "new-access" and the legacy key name itself.
    EXPECT_TRUE(VexloKeychain::testing::filesContaining(m_folder, "access").empty());
    EXPECT_TRUE(VexloKeychain::testing::filesContaining(m_folder, "new-refresh").empty());
    EXPECT_EQ(controller().getAccesstoken(), "new-access");
}

TEST_F(KeychainControllerTest, NoLegacySuiteMeansNone)
{
    EXPECT_EQ(controller().getAccesstoken(), std::nullopt);
    // Removing tokens that are not there counts as success.
    EXPECT_TRUE(controller().removeCredentialsOnKeychain());
    EXPECT_TRUE(std::filesystem::is_empty(m_folder)) << "no suite file is created";
}

// A backend that refuses one value, as a locked collection refuses a write.
class RefusingBackend final : public KeychainBackend {
public:
    // An empty list is a successful load, so the storage starts with no items but with a backend
    // that takes writes.
    std::expected<std::vector<KeychainItem>, BackendError> loadAll() override { return std::vector<KeychainItem>{}; }
    std::expected<void, BackendError> store(const KeychainItem& item) override
    {
        // The storage's writer may call store while the test's thread calls refuse, so both take
        // the lock before they touch the refused value.
        std::lock_guard lock(m_mutex);
        // The whole value is compared, so refusing "access-2" still lets "access-1" through. With
        // std::nullopt nothing is equal and no write is refused.
        if (m_refused == std::string(item.value.begin(), item.value.end())) {
            return std::unexpected(BackendError{KeychainStatus::interactionNotAllowed, "locked"});
        }
        return {};
    }
    std::expected<void, BackendError> remove(ItemClass, const Attributes&) override { return {}; }

    void refuse(std::optional<std::string> value)
    {
        std::lock_guard lock(m_mutex);
        m_refused = std::move(value);
    }

private:
    std::mutex m_mutex;
    std::optional<std::string> m_refused;
};

// One row of the table: the value the backend refuses, whether saveTokens should report success,
// and the two tokens that should be readable afterwards.
struct SavedTokensCase {
    const char* name;
    std::optional<std::string> refused;
    bool savedOk;
    std::optional<std::string> access;
    std::optional<std::string> refresh;
};

TEST(KeychainControllerSaveTokensTest, ReturnsBeforeTheKeychainAnswersAndKeepsARefusedTokensPredecessor)
{
    const SavedTokensCase cases[] = {
        {"both stored", std::nullopt, true, "access-2", "refresh-2"},
        // A refused token keeps the one it was to replace: the session is never left without one.
        {"the refresh token refused: the access token is not tried", "refresh-2", false, "access-1", "refresh-1"},
        // The refresh token went first: the pair left still renews the session.
        {"the access token refused", "access-2", false, "access-1", "refresh-2"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto backend = std::make_unique<RefusingBackend>();
        // Taken before the move: the storage owns the backend from then on, and this reference is
        // the test's way to change what it refuses.
        auto& refusing = *backend;
        auto storage = KeychainStorage::make(std::move(backend));
        SecureManager manager{std::nullopt, std::make_shared<QueryBuilder>("com.vexlo.test", std::nullopt), storage};
        KeychainController controller(manager, server);
        ASSERT_TRUE(controller.saveAccessToken("access-1"));
        ASSERT_TRUE(controller.saveRefreshToken("refresh-1"));
        // Set after the first pair is stored, so there are predecessors for a refused token to
        // keep.
        refusing.refuse(test.refused);

        // The writer is held busy until the test lets it go.
        std::promise<void> reopen;
        // A shared future keeps the lambda copyable, and perform returns without waiting for it,
        // so the test goes on while the writer is blocked.
        storage->perform([gate = reopen.get_future().share()] { gate.wait(); });
        // A promise cannot be copied; holding it through a shared pointer lets the completion
        // callback be copied.
        auto next = std::make_shared<std::promise<std::expected<void, SecureStoreError>>>();
        auto result = next->get_future();
        controller.saveTokens("access-2", "refresh-2", [next](auto saved) { next->set_value(std::move(saved)); });
        // Back here while the writer still waits: the caller waited for nothing.
        EXPECT_EQ(controller.getAccesstoken(), "access-1");
        reopen.set_value();

        // Blocks until the completion has run, so the tokens read below are final. With "access-2"
        // refused, "refresh-2" is already in place by then and "access-1" stays.
        const auto saved = result.get();
        EXPECT_EQ(saved.has_value(), test.savedOk);
        EXPECT_EQ(controller.getAccesstoken(), test.access);
        EXPECT_EQ(controller.getRefreshToken(), test.refresh);
    }
}

// The pair is queued and the single token follows it. If the later write overtook the queue,
// "access-old" would land last. The refresh token, not written again, stays as the pair left it.
TEST_F(KeychainControllerTest, AWriteAskedForAfterSaveTokensWins)
{
    auto writer = controller();
    writer.saveTokens("access-old", "refresh-old", nullptr);
    writer.saveAccessToken("access-new");
    m_storage->flush();
    EXPECT_EQ(writer.getAccesstoken(), "access-new");
    EXPECT_EQ(writer.getRefreshToken(), "refresh-old");
}

} // namespace
