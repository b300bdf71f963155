/*
 * Drives profile download, upload and token refresh through the HTTP client against a local
 * service, and checks when a failure signs the rider out. `SetUp` puts real tokens into
 * `authentication`, which the user service and the refresher share; answers come from the
 * service's threads and take effect once `pumpUntil` runs the main queue. Failures are provoked by
 * faults set at the service, and sign-outs are counted instead of carried out. Waiting for an
 * answer takes real time, whereas the refresh timeout follows the store's virtual clock. The
 * closing tests cover the adapter to the session, the upload dictionary and the identifier kept in
 * the user defaults.
 */
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "Dispatch/DispatchQueue.h"
#include "Domain/AuthenticationAdapter.h"
#include "Domain/AuthenticationType.h"
#include "Domain/GetProfileService.h"
#include "Domain/LogoutUseCase.h"
#include "Domain/RecordConversion.h"
#include "Domain/TokenRefresher.h"
#include "Domain/UserService.h"
#include "Foundation/UserDefaults.h"
#include "VexloApiUser/UserClient.h"
#include "VexloAuth/AuthContainer.h"
#include "VexloAuth/Authentication.h"
#include "VexloContainer/User.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/URLSession.h"
#include "VexloKeychain/KeychainController.h"
#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/QueryBuilder.h"
#include "VexloKeychain/SecureManager.h"
#include "support/Collect.h"
#include "support/Records.h"
#include "support/StoreFixture.h"
#include "support/UserService.h"

namespace VexloDomain {
namespace {

using TestSupport::kRider;
using TestSupport::kRiderPassword;
using VexloContainer::User;

// The uuid under which the local service knows `kRider`; the download test compares the stored
// user with it. It is written in lower case, while the user defaults are expected to hold it in
// upper case.
constexpr const char* riderUuid = "4d88bcec-8ec9-5460-b148-4797504b0703";

// Takes the place of the real sign-out, so a test can tell no sign-out, exactly one and repeated
// ones apart.
struct CountingLogout final : LogoutUseCase {
    int count = 0;
    void execute() override { ++count; }
};

// The fields are open to change after the services are built: they hold the same object, so a test
// can swap the access token or drop the refresh token and the next call sees it.
struct FixedAuthentication final : AuthenticationType {
    std::optional<std::string> access;
    std::optional<std::string> refresh;
    std::optional<std::string> name;
    std::optional<std::string> getAccesstoken() const override { return access; }
    std::optional<std::string> getRefreshToken() const override { return refresh; }
    std::optional<std::string> username() const override { return name; }
};

/// The user services against the local service, with the store's main queue on virtual time.
class UserServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The service is shared by all tests, so faults are cleared before signing in; one left
        // behind could spoil the token request.
        service().clearFaults();
        const auto tokens = service().tokenAnswer(kRider, kRiderPassword);
        authentication->access = tokens.at("access_token").get<std::string>();
        authentication->refresh = tokens.at("refresh_token").get<std::string>();
        authentication->name = kRider;
        // Comes after the sign-in so that `recordedCount()` starts at zero and covers only the
        // requests the test itself causes.
        service().clearRecorded();
    }
    // A fault that was never used up, for instance after a failed assertion, must not hit the next
    // test.
    void TearDown() override { service().clearFaults(); }

    static TestSupport::LocalService& service() { return VexloApiUser::testing::userService(); }

    /// Runs the main queue until `done` holds; the answers come from the service's threads.
    bool pumpUntil(const std::function<bool()>& done)
    {
        // Measured on the real clock, since the answers come from real threads and virtual time
        // would not wait for them. After 30 s the loop ends and the last `done()` returns false,
        // so the caller's ASSERT stops the test instead of letting it hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            store.runMainLoop();
            // Looks again straight after the queue ran, as that is the step that usually makes
            // `done` true, and leaves without another round.
            if (done() || std::chrono::steady_clock::now() > deadline) {
                break;
            }
            std::this_thread::yield();
        }
        return done();
    }

    std::size_t recordedCount() { return service().recorded().size(); }

    std::size_t storedUsers() { return store.main->count(VexloContainer::FetchRequest<User>{}).value(); }

    // `user` may be null: the token tests pass `nullptr` because refreshing needs only the shared
    // authentication, keychain and refresher. Each service made here uses the fixture's objects,
    // so its effects show up in `keychain`, `logoutUseCase` and `store`.
    std::shared_ptr<UserService> makeUserService(std::shared_ptr<User> user)
    {
        return std::make_shared<UserService>(UserService::Dependencies{.user = std::move(user),
                                                                       .mainContext = store.main,
                                                                       .authentication = authentication,
                                                                       .keychainController = keychain,
                                                                       .logoutUseCase = logoutUseCase,
                                                                       .getProfileService = profiles,
                                                                       .client = client},
                                             Dispatch::DispatchQueue::main(), refresher);
    }

    // Declared first, so it exists before the services below ask for the main queue and is
    // destroyed only after them.
    VexloContainer::testing::StoreFixture store;
    std::shared_ptr<const VexloApiUser::UserClient> client = std::make_shared<const VexloApiUser::UserClient>(
        std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>()));
    std::shared_ptr<CountingLogout> logoutUseCase = std::make_shared<CountingLogout>();
    std::shared_ptr<FixedAuthentication> authentication = std::make_shared<FixedAuthentication>();
    std::shared_ptr<VexloKeychain::KeychainStorage> storage = VexloKeychain::KeychainStorage::make(nullptr);
    // Must come before `keychain`, which is built from it. The adapter test hands the same manager
    // to its container.
    VexloKeychain::SecureManager manager{
        std::nullopt, std::make_shared<VexloKeychain::QueryBuilder>("com.vexlo.test", std::nullopt), storage};
    std::shared_ptr<VexloKeychain::KeychainController> keychain =
        std::make_shared<VexloKeychain::KeychainController>(manager, "vexlo.test");
    std::shared_ptr<GetProfileService> profiles =
        std::make_shared<GetProfileService>(client, logoutUseCase, Dispatch::DispatchQueue::main());
    // The refresher ends a session through the same counter as the other services, so one count
    // covers every route to a sign-out. The lambda holds `this`, so the refresher must not be used
    // after the fixture is gone.
    std::shared_ptr<TokenRefresher> refresher = std::make_shared<TokenRefresher>(
        TokenRefresher::Dependencies{.authentication = authentication,
                                     .identity = client,
                                     .keychainController = keychain,
                                     .endSession = [this] { logoutUseCase->execute(); },
                                     .now = {}},
        Dispatch::DispatchQueue::main());
};

TEST_F(UserServiceTest, ADownloadStoresTheRiderOnceAndMarksItSignedIn)
{
    profiles->getProfile(kRider, *authentication->access, authentication->refresh, store.main);
    // The published user appears only after the answer has been handled on the main queue, so this
    // wait covers both the request and the storing.
    ASSERT_TRUE(pumpUntil([&] { return profiles->user.get() != nullptr; }));
    const auto first = profiles->user.get();
    EXPECT_TRUE(first->logged());
    EXPECT_EQ(first->uuid(), RecordConversion::toStore(Foundation::Uuid::parse(riderUuid).value()));
    EXPECT_EQ(first->username(), kRider);
    EXPECT_GT(first->ftp(), 0.0F);
    // The download saves the context itself; nothing is left for the caller to save.
    EXPECT_FALSE(store.main->hasChanges());

    // Asks for the same rider again: the count of stored users must stay at 1, so a repeated
    // download may not add a second object.
    profiles->getProfile(kRider, *authentication->access, authentication->refresh, store.main);
    ASSERT_TRUE(pumpUntil([&] { return recordedCount() == 2; }));
    store.runMainLoop();
    EXPECT_EQ(storedUsers(), 1U);
    EXPECT_EQ(logoutUseCase->count, 0);
}

TEST_F(UserServiceTest, OnlyARefusedSessionSignsOutADroppedConnectionDoesNot)
{
    // Breaks the connection for one request only. The rider may simply be offline, so the error is
    // published as an `api` failure and the session stays.
    service().addFault({{"path", "/users/*"}, {"drop", true}, {"times", 1}});
    profiles->getProfile(kRider, *authentication->access, authentication->refresh, store.main);
    ASSERT_TRUE(pumpUntil([&] { return profiles->error.get().has_value(); }));
    EXPECT_EQ(profiles->error.get()->kind, ProfileError::Kind::api);
    EXPECT_FALSE(profiles->error.get()->isAuthenticationFailure());
    EXPECT_EQ(logoutUseCase->count, 0);
    EXPECT_EQ(profiles->user.get(), nullptr);

    // A 401 means that the service refuses the session, so the same call now signs out, exactly
    // once, and neither publishes nor stores a user.
    service().addFault({{"path", "/users/*"}, {"status", 401}, {"times", 1}});
    profiles->getProfile(kRider, *authentication->access, authentication->refresh, store.main);
    ASSERT_TRUE(pumpUntil([&] { return logoutUseCase->count > 0; }));
    EXPECT_EQ(logoutUseCase->count, 1);
    EXPECT_EQ(profiles->user.get(), nullptr);
    EXPECT_EQ(storedUsers(), 0U);
}

TEST_F(UserServiceTest, AGoodTokenIsKeptWithoutAsking)
{
    auto userService = makeUserService(nullptr);
    // Empty when there is no refresh token to work with; otherwise a publisher that delivers one
    // value and finishes.
    auto refreshed = userService->refreshTokenIfNeeded();
    ASSERT_TRUE(refreshed.has_value());
    testing::Recorder recorder(*refreshed);
    ASSERT_TRUE(pumpUntil([&] { return recorder.delivered->finished; }));
    EXPECT_EQ(recorder.delivered->values.size(), 1U);
    // The token from `SetUp` is still good, which is decided locally: no request reached the
    // service.
    EXPECT_EQ(recordedCount(), 0U);
}

TEST_F(UserServiceTest, AnUnreadableTokenIsRefreshedAndTheNewTokensStored)
{
    // Text that cannot be read as a token counts as one that needs refreshing, so the service is
    // asked although nothing has expired.
    authentication->access = "not-a-token";
    auto userService = makeUserService(nullptr);
    testing::Recorder recorder(userService->refreshTokenIfNeeded().value());
    // Also stops on a failure, so a refused refresh shows up at once in the checks below instead
    // of after 30 s.
    ASSERT_TRUE(pumpUntil([&] { return recorder.delivered->finished || recorder.delivered->failure; }));
    EXPECT_EQ(recorder.delivered->values.size(), 1U);
    EXPECT_TRUE(recorder.delivered->finished);
    const auto stored = keychain->getAccesstoken();
    ASSERT_TRUE(stored.has_value());
    // A signed token in compact form is three parts joined by two dots, so this tells a real one
    // from "not-a-token", which has none.
    EXPECT_EQ(std::count(stored->begin(), stored->end(), '.'), 2);
    EXPECT_TRUE(keychain->getRefreshToken().has_value());
}

TEST_F(UserServiceTest, ARefreshWithoutAnAnswerIn20SecondsIsAnErrorAndStoresNothing)
{
    authentication->access = "not-a-token";
    // Holds the answer back for 3 s of real time, long enough for the test to move the virtual
    // clock past the limit before the answer is there.
    service().addFault({{"path", "/auth/realms/vexlo/protocol/openid-connect/token"}, {"delayMs", 3000}, {"times", 1}});
    auto userService = makeUserService(nullptr);
    testing::Recorder recorder(userService->refreshTokenIfNeeded().value());
    // The request must be on its way before the clock moves, so that the 20 s are counted from a
    // refresh that has really begun.
    ASSERT_TRUE(pumpUntil([&] { return recordedCount() == 1; }));
    // Stops one second short of the limit: at 19 s there must be no failure yet, and the step to
    // 20 s must bring it.
    store.scheduler.advance(std::chrono::seconds(19));
    EXPECT_FALSE(recorder.delivered->failure.has_value());
    store.scheduler.advance(std::chrono::seconds(1));
    ASSERT_TRUE(recorder.delivered->failure.has_value());
    EXPECT_EQ(recorder.delivered->failure->kind, ProfileError::Kind::timedOut);
    EXPECT_TRUE(recorder.delivered->values.empty());
    // The keychain began empty and the refresh timed out, so there must be no access token in it.
    EXPECT_FALSE(keychain->getAccesstoken().has_value());
}

TEST_F(UserServiceTest, MissingCredentials)
{
    auto user = User::create(store.main);
    auto userService = makeUserService(user);
    // Without a user name the profile is not downloaded, and nobody is signed out.
    userService->getProfile();
    EXPECT_EQ(logoutUseCase->count, 0);

    user->setUsername(std::string(kRider));
    // From here on the user has a name but the session has no refresh token, which, unlike the
    // missing name, does sign out.
    authentication->refresh.reset();
    std::optional<std::expected<void, ProfileError>> outcome;
    userService->update(store.main, [&outcome](const auto& result) { outcome = result; });
    EXPECT_EQ(logoutUseCase->count, 1);
    // Already filled without running the main queue: with credentials missing, `update` calls back
    // before it returns.
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->error().kind, ProfileError::Kind::missingCredentials);
    EXPECT_FALSE(userService->refreshTokenIfNeeded().has_value());
    // The refresh attempt signs out again, so the count goes from 1 to 2; each refused call
    // reports on its own.
    EXPECT_EQ(logoutUseCase->count, 2);
    EXPECT_EQ(recordedCount(), 0U);
}

TEST_F(UserServiceTest, EditsAreUploadedAndKeptWhenTheUploadFails)
{
    profiles->getProfile(kRider, *authentication->access, authentication->refresh, store.main);
    ASSERT_TRUE(pumpUntil([&] { return profiles->user.get() != nullptr; }));
    // The same object as the published one, so edits made here are made on the stored user.
    auto user = profiles->user.get();
    auto userService = makeUserService(user);

    user->setFirstName("Edited");
    std::optional<std::expected<void, ProfileError>> outcome;
    userService->update(store.main, [&outcome](const auto& result) { outcome = result; });
    ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->has_value()) << outcome->error().description();
    // Asks the service directly rather than the store, which would show the edit even if the
    // upload had never happened.
    EXPECT_EQ(service().getJson("/users/" + std::string(kRider), *authentication->access).at("firstName"), "Edited");

    // Limited to PUT, so only the upload fails, and only once.
    service().addFault({{"path", "/users/*"}, {"method", "PUT"}, {"status", 500}, {"times", 1}});
    user->setFirstName("Offline edit");
    // Without this the next wait would end at once on the result of the first upload.
    outcome.reset();
    userService->update(store.main, [&outcome](const auto& result) { outcome = result; });
    ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
    ASSERT_FALSE(outcome->has_value());
    EXPECT_EQ(outcome->error().kind, ProfileError::Kind::api);
    // The failed upload does not roll the edit back, and the context has no open changes, so the
    // edit is saved locally. A server error is no refused session, hence no sign-out.
    EXPECT_EQ(user->firstName(), "Offline edit");
    EXPECT_FALSE(store.main->hasChanges());
    EXPECT_EQ(logoutUseCase->count, 0);
}

TEST_F(UserServiceTest, TheSessionsTokensAndNameReachTheDomainThroughTheAdapter)
{
    VexloAuth::AuthContainer container(*client, manager, testing::url("http://127.0.0.1/intro.mp4"), "vexlo.test");
    VexloAuth::Authentication session(container);
    const AuthenticationAdapter adapter(session);
    session.setUsername(std::string(kRider));
    // Writes through the container's own controller, while the adapter reads through the session;
    // the values match only if both reach the same entries.
    auto sessionKeychain = container.resolveKeychainController();
    sessionKeychain->saveAccessToken("access");
    sessionKeychain->saveRefreshToken("refresh");
    EXPECT_EQ(adapter.username(), kRider);
    EXPECT_EQ(adapter.getAccesstoken(), "access");
    EXPECT_EQ(adapter.getRefreshToken(), "refresh");
    session.removeAll();
    // Accepts either an absent or an empty token after `removeAll`; what must not remain is a
    // token with content.
    EXPECT_FALSE(adapter.getAccesstoken().has_value() && !adapter.getAccesstoken()->empty());
}

TEST(UserDictionaryTest, AnUnansweredBandIsLeftOut)
{
    VexloContainer::testing::StoreFixture store;
    auto user = User::create(store.main);
    user->setUuid(RecordConversion::toStore(Foundation::Uuid::parse(riderUuid).value()));
    // -1 marks an unanswered question. The key is left out altogether, so no made-up level is
    // uploaded.
    user->setHoursTraining(-1);
    user->setRoles({"admin"});
    auto dictionary = UserService::userDictionary(*user).value();
    EXPECT_FALSE(dictionary.contains("weeklyTrainingLevel"));
    // Passes if the key is missing or its list is empty: the stored "admin" must not be sent to
    // the service.
    EXPECT_FALSE(dictionary.contains("roles") && !dictionary.at("roles").empty());
    user->setHoursTraining(2);
    // The band number becomes part of the text, 2 giving "LEVEL2".
    EXPECT_EQ(UserService::userDictionary(*user).value().at("weeklyTrainingLevel"), "LEVEL2");
}

TEST(UserServiceStaticsTest, TheSignedInRiderIdentifier)
{
    // The standard defaults are shared by the whole process, so the former ones are kept and put
    // back at the end; otherwise later tests would go on using this in-memory set.
    const auto previous = Foundation::UserDefaults::standard();
    auto defaults = Foundation::UserDefaults::makeInMemory();
    Foundation::UserDefaults::setStandard(defaults);
    UserService::setUserUUIDLogged(Foundation::Uuid::parse(riderUuid).value());
    EXPECT_EQ(defaults->string("userUUIDLogged").value(), "4D88BCEC-8EC9-5460-B148-4797504B0703");
    // No identifier removes the entry instead of storing an empty text.
    UserService::setUserUUIDLogged(std::nullopt);
    EXPECT_FALSE(defaults->object("userUUIDLogged").has_value());
    Foundation::UserDefaults::setStandard(previous);
}

} // namespace
} // namespace VexloDomain
