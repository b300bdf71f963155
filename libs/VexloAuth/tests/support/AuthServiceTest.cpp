/*
 * Implements a fixture that runs authentication cases against an in-process service and a keyring,
 * plus a recorder of posted notifications. SetUp clears what earlier cases left in the shared
 * service, defaults and keychain, then builds the client and the container on top of it. signIn
 * and storedPassword turn callback-based use cases into blocking calls by running the main loop
 * until a callback sets a flag.
 */
#include "support/AuthServiceTest.h"

#include <httplib.h>

#include "Foundation/UserDefaults.h"
#include "VexloHttpFetcher/URLSession.h"
#include "support/SecretServiceSession.h"
#include "support/UserService.h"

namespace VexloAuth::testing {

void AuthServiceTest::SetUp()
{
    auto& keyring = VexloKeychain::testing::SecretServiceSession::shared();
    // A fatal failure here leaves SetUp at once and GoogleTest skips the test body, so no case
    // runs with a null container.
    ASSERT_TRUE(keyring.ready()) << keyring.failure();
    auto& service = VexloApiUser::testing::userService();
    // What the service's support put in memory moves to a file in the test's own configuration
    // folder, where a sign-in's user defaults land for real.
    static const auto standard = [] {
        // Runs once per process, on the first SetUp, and later cases reuse the file store. It
        // copies from the current standard defaults, so it has to come after userService() and
        // before setStandard().
        auto file = Foundation::UserDefaults::openSuite(Foundation::UserDefaults::standardSuiteName).value();
        for (const auto& [key, value] : Foundation::UserDefaults::standard()->dictionaryRepresentation()) {
            (void)file->set(key, value);
        }
        return file;
    }();
    Foundation::UserDefaults::setStandard(standard);
    (void)standard->removeObject("UsernameLogged");
    (void)standard->removeObject("userUUIDLogged");
    service.clearFaults();
    // Keeps earlier cases' requests out of what requestsTo() returns.
    service.clearRecorded();
    for (auto itemClass : {VexloKeychain::ItemClass::internetPassword, VexloKeychain::ItemClass::genericPassword,
                           VexloKeychain::ItemClass::key}) {
        m_storage->remove(itemClass, {});
    }
    m_http = std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>());
    m_client = std::make_unique<VexloApiUser::UserClient>(
        m_http,
        VexloApiUser::ServiceAccount{VexloApiUser::testing::kServiceAccount, VexloApiUser::testing::kServicePassword});
    m_container = std::make_unique<AuthContainer>(
        *m_client, m_manager, Foundation::Url::parse(service.baseUrl() + "/intro.mp4").value(), kKeychainServer);
}

void AuthServiceTest::TearDown()
{
    VexloApiUser::testing::userService().clearFaults();
    m_storage->flush();
}

bool AuthServiceTest::signIn(const std::string& username, const std::string& password)
{
    bool ended = false;
    std::optional<LoginAlertsBuilder> alert;
    // The loading callback ends the wait when it reports false; an alert is remembered but does
    // not end it.
    m_container->resolveDoLoginUseCase(username, password)
        ->execute([&](LoginAlertsBuilder shown) { alert = shown; }, [&](bool loading) { ended = !loading; });
    EXPECT_TRUE(m_main.runUntil([&] { return ended; }));
    m_storage->flush();
    return ended && !alert;
}

std::optional<std::string> AuthServiceTest::storedPassword(const std::string& email)
{
    std::optional<std::string> password;
    // A separate flag is needed because an empty password is also an answer; testing the password
    // alone could not tell "none stored" from "not answered yet".
    bool answered = false;
    m_container->resolveGetPasswordUseCase(email)->execute([&](auto text, auto) {
        password = text;
        answered = true;
    });
    EXPECT_TRUE(m_main.runUntil([&] { return answered; }));
    return password;
}

nlohmann::json AuthServiceTest::requestsTo(const std::string& path) const
{
    // Starts as an array so that no match yields an empty array, not a JSON null.
    nlohmann::json found = nlohmann::json::array();
    for (const auto& request : VexloApiUser::testing::userService().recorded()) {
        if (request.at("path") == path) {
            found.push_back(request);
        }
    }
    return found;
}

void AuthServiceTest::addFault(const nlohmann::json& fault) const
{
    VexloApiUser::testing::userService().addFault(fault);
}

const std::filesystem::path& AuthServiceTest::home() const
{
    return VexloKeychain::testing::SecretServiceSession::shared().home();
}

NotificationRecorder::NotificationRecorder(std::string name, std::function<std::string()> snapshot)
{
    m_token = Foundation::NotificationCenter::defaultCenter().addObserver(
        std::move(name), [this, snapshot = std::move(snapshot)](const Foundation::Notification&) {
            // Taken before locking, so the caller's function runs without the mutex held and may
            // call snapshots() without deadlocking.
            auto seen = snapshot();
            std::lock_guard lock(m_mutex);
            m_snapshots.push_back(std::move(seen));
        });
}

NotificationRecorder::~NotificationRecorder()
{
    // The observer holds a raw this, so it is removed before the members it writes to are
    // destroyed.
    Foundation::NotificationCenter::defaultCenter().removeObserver(*m_token);
}

std::vector<std::string> NotificationRecorder::snapshots() const
{
    std::lock_guard lock(m_mutex);
    return m_snapshots;
}

} // namespace VexloAuth::testing
