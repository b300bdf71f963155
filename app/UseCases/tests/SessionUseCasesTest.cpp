/*
 * Runs the token refresh, profile download, profile update and logout use cases against a local
 * HTTP service, a store in a file and the authentication library's session. The fixture signs a
 * rider in by storing real tokens; a test then subscribes to a use case and pumps the main loop
 * until an outcome arrives. Results are read from the service's request log, the store and the
 * counters of the test context. The service is shared between tests, so its faults and log have to
 * be cleared around them.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "Dispatch/DispatchQueue.h"
#include "Domain/AuthenticationAdapter.h"
#include "Domain/TokenRefresher.h"
#include "Foundation/UserDefaults.h"
#include "TestSupport/LocalService.h"
#include "TestSupport/TemporaryFolder.h"
#include "UseCases/UpdateProfileUser.h"
#include "UseCases/UserUseCasesContainer.h"
#include "VexloApiUser/UserClient.h"
#include "VexloAuth/AuthContainer.h"
#include "VexloAuth/Authentication.h"
#include "VexloAuth/DoLogoutUserCase.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/User.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/ClientError.h"
#include "VexloHttpFetcher/URLSession.h"
#include "VexloKeychain/KeychainBackend.h"
#include "VexloKeychain/KeychainController.h"
#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/QueryBuilder.h"
#include "VexloKeychain/SecureManager.h"
#include "VexloKeychain/SecureStore.h"
#include "support/RecordingSink.h"
#include "support/StoreFixture.h"
#include "support/UserService.h"

namespace {

using namespace std::chrono_literals;
using TestSupport::kRider;
using TestSupport::kRiderPassword;
using namespace VexloUseCases;

// SetUp gives this id to the session, and the downloaded profile is expected to carry the same
// one.
constexpr const char* kRiderUuid = "4d88bcec-8ec9-5460-b148-4797504b0703";
const std::string kTokenPath = "/auth/realms/vexlo/protocol/openid-connect/token";

// The parse result is dereferenced unchecked, so the text must be a well-formed UUID.
VexloContainer::Uuid storeUuid(const char* text)
{
    return VexloContainer::Uuid(Foundation::Uuid::parse(text)->bytes());
}

/// The application context as the session use cases see it, over the real session of the
/// authentication library, a token store (in memory unless a backend is given), an in-memory
/// store and the local service.
class TestSessionContext final : public SessionContext {
public:
    // The store is kept as a plain pointer and must outlive the context. A null keyring is passed
    // on as it is and gives the in-memory token store.
    explicit TestSessionContext(VexloContainer::ManagerContainer& store,
                                std::unique_ptr<VexloKeychain::KeychainBackend> keyring = nullptr)
        : m_store(&store),
          m_manager(std::nullopt, std::make_shared<VexloKeychain::QueryBuilder>("com.vexlo.test", std::nullopt),
                    VexloKeychain::KeychainStorage::make(std::move(keyring)))
    {}

    std::optional<std::string> getAccesstoken() const override { return m_session.getAccesstoken(); }
    std::optional<std::string> getRefreshToken() const override { return m_session.getRefreshToken(); }
    std::optional<std::string> username() const override { return m_session.username(); }
    std::optional<Foundation::Uuid> userId() const override { return m_session.userId(); }
    std::shared_ptr<VexloAuth::DoLogoutUserCase> makeDoLogoutUserCase() override
    {
        return m_container.resolveDoLogoutUserCase();
    }
    std::shared_ptr<VexloKeychain::KeychainController> keychainController() override
    {
        return m_container.resolveKeychainController();
    }
    VexloContainer::ManagerContainer& managerContainer() override { return *m_store; }
    // Created at the first request and then kept, so later callers share one background context.
    std::shared_ptr<VexloContainer::ObjectContext> backgroundContext() override
    {
        if (!m_background) {
            m_background = m_store->newBackgroundContext();
        }
        return m_background;
    }
    std::shared_ptr<const VexloApiUser::UserClient> userClient() override { return m_client; }
    const std::shared_ptr<VexloDomain::TokenRefresher>& tokenRefresher() const override { return m_refresher; }
    // The result of the removal is dropped on purpose: a keyring that refuses must not stop the
    // user id and name from being cleared. The counter lets tests check that the reset ran once,
    // or not at all.
    void resetSession() override
    {
        ++resets;
        (void)keychainController()->removeCredentialsOnKeychain();
        m_session.setUserId(std::nullopt);
        m_session.setUsername(std::nullopt);
    }
    void keepUsernameForReLogin(bool kept) override { usernameKept = kept; }
    void showNotice(std::string key) override { notices.push_back(std::move(key)); }

    VexloAuth::Authentication& session() { return m_session; }
    VexloKeychain::SecureManager& manager() { return m_manager; }
    int resets = 0;
    bool usernameKept = false;
    std::vector<std::string> notices;

private:
    VexloContainer::ManagerContainer* m_store;
    std::shared_ptr<VexloContainer::ObjectContext> m_background;
    std::shared_ptr<const VexloApiUser::UserClient> m_client = std::make_shared<const VexloApiUser::UserClient>(
        std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>()));
    // Declaration order matters from m_client down to m_refresher: m_container is built from the
    // client and this manager, m_session from m_container, and the refresher from all of them.
    // Moving one up would hand an unconstructed member to another.
    VexloKeychain::SecureManager m_manager;
    VexloAuth::AuthContainer m_container{*m_client, m_manager, *Foundation::Url::parse("http://127.0.0.1/intro.mp4"),
                                         "vexlo.test"};
    VexloAuth::Authentication m_session{m_container};

public:
    /// How far the session's clock runs ahead of the system's.
    std::chrono::seconds ahead{0};
    // Counts the refresher's endSession calls, apart from resets, which counts resetSession.
    int endedSessions = 0;

private:
    // Both lambdas capture this, so the context must stay at its address while the refresher
    // lives. The clock adds ahead at each call, which lets a test make a token expire after the
    // context has been built.
    std::shared_ptr<VexloDomain::TokenRefresher> m_refresher = std::make_shared<VexloDomain::TokenRefresher>(
        VexloDomain::TokenRefresher::Dependencies{.authentication =
                                                      std::make_shared<VexloDomain::AuthenticationAdapter>(m_session),
                                                  .identity = m_client,
                                                  .keychainController = m_container.resolveKeychainController(),
                                                  .endSession = [this] { ++endedSessions; },
                                                  .now = [this] { return std::chrono::system_clock::now() + ahead; }},
        Dispatch::DispatchQueue::main());
};

class SessionUseCasesTest : public ::testing::Test {
protected:
    // Signs the rider in without a login screen: real tokens from the service go into the
    // keychain, then the name and id into the session, so the use cases find the values they need.
    void SetUp() override
    {
        // Comes before the token request, which a fault left by an earlier test could otherwise
        // hit.
        service().clearFaults();
        const auto tokens = service().tokenAnswer(kRider, kRiderPassword);
        m_accessToken = tokens.at("access_token").get<std::string>();
        m_refreshToken = tokens.at("refresh_token").get<std::string>();
        auto keychain = m_context.keychainController();
        keychain->saveAccessToken(m_accessToken);
        keychain->saveRefreshToken(m_refreshToken);
        m_context.session().setUsername(std::string(kRider));
        m_context.session().setUserId(*Foundation::Uuid::parse(kRiderUuid));
        // Comes last, so that the sign-in's own token request is not counted when a test looks for
        // refreshes on the same path.
        service().clearRecorded();
    }
    void TearDown() override { service().clearFaults(); }

    static TestSupport::LocalService& service() { return VexloApiUser::testing::userService(); }

    // Runs main-loop work on the test's thread and yields to the others between rounds. The
    // condition is tested before the deadline, so one that already holds returns true without
    // running the loop. The 30 seconds are real time, unaffected by advancing the scheduler; after
    // them the result is false.
    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) {
                return false;
            }
            m_store.runMainLoop();
            std::this_thread::yield();
        }
        return true;
    }

    // Compares the end of the path, so "/logout" also finds
    // "/auth/realms/vexlo/protocol/openid-connect/logout". Matches come back in the order of the
    // service's log.
    std::vector<nlohmann::json> requestsTo(const std::string& suffix)
    {
        std::vector<nlohmann::json> found;
        for (const auto& request : service().recorded()) {
            if (request["path"].get<std::string>().ends_with(suffix)) {
                found.push_back(request);
            }
        }
        return found;
    }

    // What a subscriber saw. A completion sets either error or finished, so while both are unset
    // the refresh is still running.
    struct Outcome {
        int values = 0;
        std::optional<VexloHttpFetcher::Error> error;
        bool finished = false;
    };
    // The callbacks write to outcome by reference, so it must outlive the subscription. The tests
    // declare it first, which makes it the later of the two to be destroyed.
    Reactive::AnyCancellable run(RefreshTokenUseCase& useCase, Outcome& outcome)
    {
        return useCase.execute().sink(
            [&outcome](const Reactive::Completion<VexloHttpFetcher::Error>& completion) {
                if (completion.isFailure()) {
                    outcome.error = completion.error();
                } else {
                    outcome.finished = true;
                }
            },
            [&outcome](const Reactive::Void&) { ++outcome.values; });
    }

    // The store comes first because the context points into it, and the use case container is
    // built from both. Destruction runs the other way, so neither is left with a dangling store.
    VexloContainer::testing::StoreFixture m_store{VexloContainer::testing::StoreKind::file};
    TestSessionContext m_context{*m_store.container};
    UserUseCasesContainerImpl m_container{m_context, m_store.scheduler};
    std::string m_accessToken;
    std::string m_refreshToken;
};

TEST_F(SessionUseCasesTest, AValidTokenIsNotRefreshedAndThePublisherFinishes)
{
    auto useCase = m_container.getRefreshTokenUseCase();
    ASSERT_TRUE(useCase);
    Outcome outcome;
    auto subscription = run(*useCase, outcome);
    // Checked without pumping: with a token that is still valid, the value and the completion
    // arrive during the subscription itself.
    EXPECT_EQ(outcome.values, 1);
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(requestsTo(kTokenPath).empty());
}

TEST_F(SessionUseCasesTest, AnExpiredTokenIsRefreshedAndTheNewTokensStored)
{
    // Moves the session's clock, not the token: an hour ahead, the token from SetUp counts as
    // expired and no test has to wait for it.
    m_context.ahead = 1h;
    auto useCase = m_container.getRefreshTokenUseCase();
    ASSERT_TRUE(useCase);
    Outcome outcome;
    auto subscription = run(*useCase, outcome);
    ASSERT_TRUE(pumpUntil([&] { return outcome.finished || outcome.error; }));
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.values, 1);
    EXPECT_EQ(requestsTo(kTokenPath).size(), 1U);
    const auto stored = m_context.getRefreshToken();
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->empty());
    // The service hands out a new refresh token with the renewal, so finding the old one would
    // mean the answer was never saved.
    EXPECT_NE(*stored, m_refreshToken);
}

// The start-up asks the session's one refresher: a renewal another request started is shared.
TEST_F(SessionUseCasesTest, TheStartUpSharesARenewalUnderWay)
{
    m_context.ahead = 1h;
    // Starts the renewal before the use case exists. The subscription stays in scope, so this
    // request is still interested when the use case joins it.
    auto request = m_context.tokenRefresher()->accessToken().sink(
        [](const Reactive::Completion<VexloHttpFetcher::Error>&) {}, [](const auto&) {});
    auto useCase = m_container.getRefreshTokenUseCase();
    Outcome outcome;
    auto subscription = run(*useCase, outcome);
    ASSERT_TRUE(pumpUntil([&] { return outcome.finished || outcome.error; }));
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(requestsTo(kTokenPath).size(), 1U) << "one renewal for both";
}

TEST_F(SessionUseCasesTest, TokensThatArriveAfterTheAskerWentAreStillStored)
{
    // The service has replaced the old tokens by then: dropping the new ones would sign the
    // rider out at the next start.
    m_context.ahead = 1h;
    auto useCase = m_container.getRefreshTokenUseCase();
    Outcome outcome;
    auto subscription = run(*useCase, outcome);
    // Dropped before the main loop has run, so the renewal has to deliver and store its answer
    // without the use case that asked for it.
    useCase.reset();
    ASSERT_TRUE(pumpUntil([&] { return outcome.finished || outcome.error; }));
    EXPECT_NE(m_context.getRefreshToken(), std::optional(m_refreshToken));
}

// A refusal of the identity server is told apart from a renewal lost on the way: only the
// refusal ends the session.
TEST_F(SessionUseCasesTest, ARefusedOrUnansweredRefreshIsAnError)
{
    m_context.ahead = 1h;
    // The fault is what the service does to the token request, advance is how far the main queue's
    // clock then moves, and refused tells whether the error must be badRefreshToken and end the
    // session.
    struct Case {
        const char* name;
        nlohmann::json fault;
        Dispatch::Duration advance;
        bool refused;
    };
    // In the timeout row the service holds its reply for 60'000 ms while the queue's clock jumps
    // by refreshTimeout, so the limit passes during the hold and the test need not sit through it.
    // The other rows get their answer from the service and advance by 0 s.
    const Case cases[] = {
        {"a service error (503)", {{"status", 503}}, 0s, false},
        {"no reply within 20 s", {{"delayMs", 60'000}}, VexloDomain::TokenRefresher::refreshTimeout, false},
        // Last: the refused refresh token is not offered again.
        {"refused", {{"status", 400}}, 0s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service().clearFaults();
        service().clearRecorded();
        // The context is shared by the three cases, so the count starts again for each.
        m_context.endedSessions = 0;
        // A copy, because the cases are const and the path and the number of uses still have to be
        // added.
        auto fault = c.fault;
        fault["path"] = kTokenPath;
        fault["times"] = 1;
        service().addFault(fault);
        auto useCase = m_container.getRefreshTokenUseCase();
        Outcome outcome;
        auto subscription = run(*useCase, outcome);
        // The service holds or refuses the request it received; then the main queue's clock moves.
        ASSERT_TRUE(pumpUntil([&] { return !requestsTo(kTokenPath).empty(); }));
        m_store.scheduler.advance(c.advance);
        ASSERT_TRUE(pumpUntil([&] { return outcome.finished || outcome.error; }));
        ASSERT_TRUE(outcome.error);
        const auto* client = outcome.error->as<VexloHttpFetcher::ClientError>();
        // An error of another type leaves client null and makes the left side false, which is what
        // the 503 and timeout rows expect. The 400 row needs a ClientError of exactly this kind.
        EXPECT_EQ(client && client->kind() == VexloHttpFetcher::ClientError::Case::badRefreshToken, c.refused);
        EXPECT_EQ(outcome.values, 0);
        EXPECT_EQ(m_context.getRefreshToken(), std::optional(m_refreshToken)) << "nothing is stored";
        // Gives work still waiting on the main queue, such as a call of endSession, a chance to
        // run before the count is read; otherwise a wrongly ended session could go unnoticed.
        m_store.runMainLoop();
        EXPECT_EQ(m_context.endedSessions, c.refused ? 1 : 0);
    }
}

TEST_F(SessionUseCasesTest, NoRefreshOrProfileUseCaseWithoutTheSessionsValues)
{
    // Removes the stored credentials but leaves the session's user name and id, so the missing
    // tokens alone must be enough to get no use case.
    m_context.keychainController()->removeCredentialsOnKeychain();
    EXPECT_FALSE(m_container.getRefreshTokenUseCase());
    EXPECT_FALSE(m_container.getGetProfileUseCase());
    EXPECT_FALSE(UpdateProfileUserImpl::make(m_context, VexloContainer::User::create(m_store.main), m_store.scheduler));
    // Signing out stays possible without tokens. Both temporaries live until the comparison is
    // done, so different pointers mean that each call built its own use case.
    EXPECT_NE(m_container.getLogoutUseCase(), m_container.getLogoutUseCase());
}

TEST_F(SessionUseCasesTest, TheProfileIsStoredInTheBackgroundAndHandedOnFromTheMainContext)
{
    auto useCase = m_container.getGetProfileUseCase();
    ASSERT_TRUE(useCase);
    // The use case puts its subscription here, so the caller decides how long the download is kept
    // going.
    std::optional<Reactive::AnyCancellable> slot;
    useCase->execute(slot);
    ASSERT_TRUE(slot);
    ASSERT_TRUE(pumpUntil([&] { return useCase->user.get() != nullptr; }));
    const auto user = useCase->user.get();
    // The download is saved through the background context, yet the object handed on must belong
    // to the main one, because the code that receives it works there.
    EXPECT_EQ(user->managedObjectContext(), m_store.main);
    EXPECT_TRUE(user->logged());
    EXPECT_EQ(user->uuid(), storeUuid(kRiderUuid));
}

/// The rider's record downloaded into the main context, for the update's cases.
class UpdateProfileUserTest : public SessionUseCasesTest {
protected:
    // Returns null when the download does not arrive in time, so callers assert the result before
    // using it. The request log is cleared afterwards, leaving a test with just the requests its
    // update causes.
    std::shared_ptr<VexloContainer::User> downloadedRider()
    {
        auto useCase = m_container.getGetProfileUseCase();
        std::optional<Reactive::AnyCancellable> slot;
        useCase->execute(slot);
        EXPECT_TRUE(pumpUntil([&] { return useCase->user.get() != nullptr; }));
        service().clearRecorded();
        return useCase->user.get();
    }

    /// The profile updates the service received (PUT on the rider's resource).
    std::vector<nlohmann::json> profileUpdates()
    {
        std::vector<nlohmann::json> found;
        for (const auto& request : service().recorded()) {
            if (request["method"] == "PUT" && request["path"].get<std::string>().starts_with("/users/")) {
                found.push_back(request);
            }
        }
        return found;
    }

    // Either the updated record or the error. With neither set, the update has not answered yet.
    struct Updated {
        std::shared_ptr<VexloContainer::User> user;
        std::optional<VexloDomain::ProfileError> error;
    };
    // Hides the fixture's run for the refresh use case within this class. Here execute can refuse
    // at once, before there is a publisher, so that result is checked first; later failures arrive
    // through the completion.
    Reactive::AnyCancellable run(UpdateProfileUser& useCase, Updated& outcome)
    {
        auto publisher = useCase.execute();
        EXPECT_TRUE(publisher.has_value());
        return publisher->sink(
            [&outcome](const Reactive::Completion<VexloDomain::ProfileError>& end) {
                if (end.isFailure()) {
                    outcome.error = end.error();
                }
            },
            [&outcome](const std::shared_ptr<VexloContainer::User>& user) { outcome.user = user; });
    }
};

TEST_F(UpdateProfileUserTest, TheRecordIsSavedBeforeTheAnswerThenTheAnswerIsCopiedAndSavedAgain)
{
    const auto rider = downloadedRider();
    ASSERT_TRUE(rider);
    rider->setFirstName(std::string("Ángela"));
    rider->setWeight(71); // the local service takes weights from 0 to 1000
    auto useCase = UpdateProfileUserImpl::make(m_context, rider, m_store.scheduler);
    ASSERT_TRUE(useCase);
    Updated outcome;
    auto subscription = run(*useCase, outcome);
    // The main loop has not run since the subscription, so the save cannot have waited for the
    // reply. An edit would otherwise be lost if the reply never came.
    EXPECT_FALSE(m_store.main->hasChanges()) << "saved before the service answers";
    ASSERT_TRUE(pumpUntil([&] { return outcome.user || outcome.error; }));
    ASSERT_FALSE(outcome.error) << outcome.error->description();
    // The same object comes back, with the answer copied into it, so a screen that holds the rider
    // need not swap its record.
    EXPECT_EQ(outcome.user, rider);
    const auto puts = profileUpdates();
    ASSERT_EQ(puts.size(), 1U);
    const auto body = nlohmann::json::parse(puts[0]["body"].get<std::string>());
    EXPECT_EQ(body["firstName"], "Ángela");
    EXPECT_EQ(body["weight"], 71);
    // Copying the answer into the record may change it again, and a second save has to leave
    // nothing pending.
    EXPECT_FALSE(m_store.main->hasChanges());
}

TEST_F(UpdateProfileUserTest, ARefusedUpdateIsAnErrorAndTheEditStaysStored)
{
    const auto rider = downloadedRider();
    ASSERT_TRUE(rider);
    // Added after the download and limited to PUT, so it meets the update and not the request that
    // fetched the rider.
    service().addFault({{"path", "/users/*"}, {"method", "PUT"}, {"status", 500}});
    rider->setSurname(std::string("Refused"));
    auto useCase = UpdateProfileUserImpl::make(m_context, rider, m_store.scheduler);
    ASSERT_TRUE(useCase);
    Updated outcome;
    auto subscription = run(*useCase, outcome);
    ASSERT_TRUE(pumpUntil([&] { return outcome.user || outcome.error; }));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, VexloDomain::ProfileError::Kind::api);
    // The edit was saved before it was sent, and a refusal by the service does not roll it back.
    EXPECT_EQ(rider->surname(), "Refused");
    EXPECT_FALSE(m_store.main->hasChanges());
}

TEST_F(UpdateProfileUserTest, ARecordThatCannotBeSentIsRefusedBeforeAnythingIsSavedOrSent)
{
    const auto rider = downloadedRider();
    ASSERT_TRUE(rider);
    // A signed 16-bit field ends at 32'767, so 40'000 does not fit and the request cannot be
    // built.
    rider->setFcMax(40'000); // beyond the record's 16 bits
    auto useCase = UpdateProfileUserImpl::make(m_context, rider, m_store.scheduler);
    ASSERT_TRUE(useCase);
    const auto refused = useCase->execute();
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, VexloDomain::ProfileError::Kind::mapping);
    // The edit is still pending, which shows that the mapping is checked ahead of the save: a
    // record that can never be sent does not reach the store.
    EXPECT_TRUE(m_store.main->hasChanges());
    EXPECT_TRUE(profileUpdates().empty());
}

// Lays out what a sign-out has to deal with: a cached picture, two users marked as logged in, one
// ride that has a URL and one that has none. Tests then check which of these are gone and which
// remain.
class LogoutTest : public SessionUseCasesTest {
protected:
    void SetUp() override
    {
        SessionUseCasesTest::SetUp();
        // Copied into a string, because the setenv below may invalidate the pointer that getenv
        // returned.
        m_previousCache =
            std::getenv("XDG_CACHE_HOME") ? std::optional<std::string>(std::getenv("XDG_CACHE_HOME")) : std::nullopt;
        ::setenv("XDG_CACHE_HOME", m_cache.path().c_str(), 1);
        m_picture = m_cache.path() / "VexloDezedoz" / "images" / "a.jpg";
        std::filesystem::create_directories(m_picture.parent_path());
        std::ofstream(m_picture) << "jpeg";
        // Starts as false, so that finding true later proves the sign-out wrote it.
        Foundation::UserDefaults::standard()->set("showConnect", false).value();

        // Two users, so marking just the session's rider as signed out would still leave
        // anyoneLogged true.
        for (const char* uuid : {kRiderUuid, "9b0d7c55-3a35-4f5e-9df4-4b1f9c0a6e21"}) {
            auto user = VexloContainer::User::create(m_store.main);
            user->setUuid(storeUuid(uuid));
            user->setLogged(true);
        }
        m_uploaded = ride(1'766'300'000, "https://files.test/a.json");
        m_waiting = ride(1'766'300'100, std::nullopt);
        ASSERT_TRUE(m_store.main->save());
    }
    void TearDown() override
    {
        // A variable that was absent is unset again and not set to an empty text, because a
        // program can tell the two apart.
        if (m_previousCache) {
            ::setenv("XDG_CACHE_HOME", m_previousCache->c_str(), 1);
        } else {
            ::unsetenv("XDG_CACHE_HOME");
        }
        SessionUseCasesTest::TearDown();
    }

    // Builds a ride of the session's rider, starting the given seconds after 1970. No URL stands
    // for a ride still waiting for its upload. Nothing is saved here; SetUp saves the users and
    // both rides together.
    VexloContainer::Uuid ride(std::int64_t start, std::optional<std::string> url)
    {
        auto activity = VexloContainer::Activity::create(m_store.main);
        activity->setUserUUID(storeUuid(kRiderUuid));
        const auto uuid = VexloContainer::Uuid(Foundation::Uuid::random().bytes());
        activity->setActivityUuid(uuid);
        activity->setStartTime1970(VexloContainer::Date(std::chrono::seconds(start)));
        activity->setActivityUrl(std::move(url));
        return uuid;
    }

    // A failed fetch counts as not stored, the same as an empty result.
    bool stored(const VexloContainer::Uuid& uuid)
    {
        auto found = m_store.main->fetch(VexloContainer::Activity::fetchRequest(uuid));
        return found && !found->empty();
    }

    // False when there are no users at all.
    bool anyoneLogged()
    {
        auto users = m_store.main->fetch(VexloContainer::User::fetchRequest());
        return std::any_of(users->begin(), users->end(), [](const auto& user) { return user->logged(); });
    }

    TestSupport::TemporaryFolder m_cache;
    std::optional<std::string> m_previousCache;
    std::filesystem::path m_picture;
    VexloContainer::Uuid m_uploaded;
    VexloContainer::Uuid m_waiting;
};

TEST_F(LogoutTest, TheIdentityServerHearsFirstWithTheTokensThenTheKeyringThenEverythingLocal)
{
    auto keychain = m_context.keychainController();
    // Puts the rider's password in the keyring beside the tokens, so that its removal is checked
    // as well.
    ASSERT_TRUE(keychain->saveOnKeychain(kRider, kRiderPassword));
    auto logout = m_container.getLogoutUseCase();
    std::optional<VexloDomain::LogoutOutcome> outcome;
    auto listening = logout->signOut().sink([&](const VexloDomain::LogoutOutcome& ended) { outcome = ended; });
    // The subscription has started the sign-out but the main loop has not run. The tokens must
    // survive until the request is answered, since that request carries them.
    EXPECT_EQ(m_context.resets, 0) << "nothing local is cleared before the server's answer";
    EXPECT_TRUE(m_context.getRefreshToken());
    logout.reset();
    ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); })) << "the sign-out ends without its use case";

    // Equal to a default outcome, so there is no keychainRefusal to report, and hence no notice
    // either.
    EXPECT_EQ(*outcome, VexloDomain::LogoutOutcome{});
    EXPECT_TRUE(m_context.notices.empty());
    const auto sent = requestsTo("/logout");
    ASSERT_EQ(sent.size(), 1U);
    // The service's log keeps the tokens as their fingerprints.
    EXPECT_NE(sent.front()["body"].get<std::string>().find(TestSupport::recordedSecret(m_refreshToken)),
              std::string::npos);
    EXPECT_EQ(TestSupport::header(sent.front(), "Authorization"),
              "Bearer " + TestSupport::recordedSecret(m_accessToken))
        << "sent with the tokens still present";
    EXPECT_EQ(m_context.resets, 1);
    EXPECT_FALSE(m_context.userId());
    // Removed, not overwritten with empty texts: the keyring holds nothing of the rider.
    EXPECT_FALSE(m_context.getAccesstoken());
    EXPECT_FALSE(m_context.getRefreshToken());
    // Goes through the three item classes without naming attributes, so an item left under an
    // unexpected account or label would show up too.
    for (auto itemClass : {VexloKeychain::ItemClass::internetPassword, VexloKeychain::ItemClass::genericPassword,
                           VexloKeychain::ItemClass::key}) {
        EXPECT_TRUE(m_context.manager().store().storage()->find(itemClass, {}).empty());
    }
    EXPECT_EQ(Foundation::UserDefaults::standard()->boolean("showConnect").value_or(false), true);
    EXPECT_FALSE(anyoneLogged());
    EXPECT_FALSE(stored(m_uploaded)) << "the rider's id was read before it was cleared";
    // This ride has no URL, so no uploaded copy of it is known, and deleting it could lose the
    // rider's data.
    EXPECT_TRUE(stored(m_waiting));
    EXPECT_FALSE(std::filesystem::exists(m_picture));
}

TEST_F(LogoutTest, AnIdentityServerThatRefusesTheLogoutIsLoggedAndTheLocalResetStands)
{
    // Static, so one sink serves the whole run and its messages pile up. That is why the test
    // counts the matching lines before and after and compares the difference.
    static const auto sink = LogCentral::testing::RecordingSink::installed(LogCentral::GenericLogIdentifier.get(),
                                                                           LogCentral::LogLevel::error);
    const auto serverFailures = [] {
        const auto messages = sink->messages();
        return std::count_if(messages.begin(), messages.end(), [](const LogCentral::LogMessage& message) {
            return message.level() == LogCentral::LogLevel::error &&
                   message.text().find("identity server's logout") != std::string::npos;
        });
    };
    service().addFault({{"path", "/auth/realms/vexlo/protocol/openid-connect/logout"}, {"status", 500}});
    const auto before = serverFailures();
    auto logout = m_container.getLogoutUseCase();
    logout->execute();
    // execute hands back no publisher to listen to, so the context's reset serves as the sign that
    // the sign-out got through.
    ASSERT_TRUE(pumpUntil([&] { return m_context.resets == 1; }));
    EXPECT_FALSE(anyoneLogged());
    EXPECT_FALSE(m_context.getRefreshToken());
    EXPECT_EQ(serverFailures() - before, 1);
    EXPECT_EQ(requestsTo("/logout").size(), 1U);
}

TEST_F(LogoutTest, WithoutAStoredRiderIdTheUploadsAndPicturesStay)
{
    // Drops the id alone; the tokens stay. Without it there is no telling whose rides and pictures
    // to remove, so they are left, while the users are still marked as signed out.
    m_context.session().setUserId(std::nullopt);
    auto logout = m_container.getLogoutUseCase();
    logout->execute();
    ASSERT_TRUE(pumpUntil([&] { return m_context.resets == 1; }));
    EXPECT_FALSE(anyoneLogged());
    EXPECT_TRUE(stored(m_uploaded));
    EXPECT_TRUE(std::filesystem::exists(m_picture));
}

TEST_F(LogoutTest, ASecondCallWhileTheSignOutRunsHearsTheSameEnd)
{
    auto logout = m_container.getLogoutUseCase();
    int ended = 0;
    auto first = logout->signOut().sink([&](const VexloDomain::LogoutOutcome&) { ++ended; });
    // Called before the main loop runs, so the first sign-out is still under way. Both subscribers
    // hear the end, yet the counts below allow a single request and a single reset.
    auto second = logout->signOut().sink([&](const VexloDomain::LogoutOutcome&) { ++ended; });
    ASSERT_TRUE(pumpUntil([&] { return ended == 2; }));
    EXPECT_EQ(m_context.resets, 1);
    EXPECT_EQ(requestsTo("/logout").size(), 1U);
}

/// A store that refuses every change to one of its tables.
struct RefusedStep {
    // Becomes the suffix of the test's name, so it may hold just letters, digits and underscores.
    const char* name;
    const char* refusedTable;
    // Whether the riders are already saved as signed out when the refused step fails.
    bool ridersSignedOut;
};

class LogoutStepTest : public LogoutTest, public ::testing::WithParamInterface<RefusedStep> {};

TEST_P(LogoutStepTest, AStepOfTheLocalSignOutThatFailsEndsItThere)
{
    static const auto sink = LogCentral::testing::RecordingSink::installed(LogCentral::GenericLogIdentifier.get(),
                                                                           LogCentral::LogLevel::error);
    // A second connection to the store's own file, which is why the fixture uses a store of the
    // file kind.
    const auto file = (std::filesystem::path(m_store.folder.path()) / "vexlo3.sqlite").string();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, &sqlite3_close);
    // Triggers belong to the database file, so they also bind the store's connection. For the
    // table User the first pass creates refuse_UPDATE, which aborts the statement before a row
    // changes. With DELETE covered too, the step fails whichever way it alters the table.
    for (const char* change : {"UPDATE", "DELETE"}) {
        const auto sql = std::string("CREATE TRIGGER refuse_") + change + " BEFORE " + change + " ON \"" +
                         GetParam().refusedTable + "\" BEGIN SELECT RAISE(ABORT, 'refused'); END";
        ASSERT_EQ(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // The sink is static and shared by both parameter sets, so just the growth from here on
    // counts.
    const auto errorsBefore = sink->messages().size();
    std::optional<VexloDomain::LogoutOutcome> outcome;
    auto listening = m_container.getLogoutUseCase()->signOut().sink(
        [&](const VexloDomain::LogoutOutcome& ended) { outcome = ended; });
    ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));

    EXPECT_EQ(requestsTo("/logout").size(), 1U) << "the identity server heard first";
    // True for both tables, so the flag is written before the first store step that can fail.
    EXPECT_TRUE(Foundation::UserDefaults::standard()->boolean("showConnect").value_or(false));
    EXPECT_EQ(sink->messages().size() - errorsBefore, 1U) << "one error line";
    EXPECT_EQ(m_context.resets, 0) << "the session's reset is skipped";
    EXPECT_TRUE(std::filesystem::exists(m_picture)) << "the pictures stay";
    EXPECT_TRUE(stored(m_uploaded));
    // Throws away changes the failed step left unsaved in the main context, so that the next check
    // reads what the store really holds.
    m_store.main->rollback();
    // With User refused the marking never reaches the store: someone is still logged, and !true
    // matches false. With Activity refused the marking was saved a step earlier, so !false matches
    // true.
    EXPECT_EQ(!anyoneLogged(), GetParam().ridersSignedOut);
}

// The riders are marked signed out first, then the rider's uploaded rides are removed.
INSTANTIATE_TEST_SUITE_P(RefusedSteps, LogoutStepTest,
                         ::testing::Values(RefusedStep{"MarkingTheRiders", "User", false},
                                           RefusedStep{"RemovingTheUploadedRides", "Activity", true}),
                         [](const ::testing::TestParamInfo<RefusedStep>& info) { return info.param.name; });

/// A keyring that stores but refuses every removal, as a collection locked after the sign-in.
class LockedAfterSignIn final : public VexloKeychain::KeychainBackend {
public:
    std::expected<std::vector<VexloKeychain::KeychainItem>, VexloKeychain::BackendError> loadAll() override
    {
        return std::vector<VexloKeychain::KeychainItem>{};
    }
    // Reports success without keeping the item. The storage built on this keyring still answers
    // with the tokens saved through it, which is what the test below relies on.
    std::expected<void, VexloKeychain::BackendError> store(const VexloKeychain::KeychainItem&) override { return {}; }
    std::expected<void, VexloKeychain::BackendError> remove(VexloKeychain::ItemClass,
                                                            const VexloKeychain::Attributes&) override
    {
        return std::unexpected(
            VexloKeychain::BackendError{VexloKeychain::KeychainStatus::interactionNotAllowed, "locked"});
    }
};

TEST_F(LogoutTest, AKeyringThatRefusesTheRemovalIsToldToTheRiderAndTheSignOutEnds)
{
    // A second context over the same store, with its own session and keyring. The sign-in of SetUp
    // went to m_context, so the tokens, name and id have to be given again here.
    TestSessionContext locked(*m_store.container, std::make_unique<LockedAfterSignIn>());
    ASSERT_TRUE(locked.keychainController()->saveAccessToken(m_accessToken));
    ASSERT_TRUE(locked.keychainController()->saveRefreshToken(m_refreshToken));
    locked.session().setUsername(std::string(kRider));
    locked.session().setUserId(*Foundation::Uuid::parse(kRiderUuid));
    UserUseCasesContainerImpl container(locked, m_store.scheduler);

    std::optional<VexloDomain::LogoutOutcome> outcome;
    auto listening =
        container.getLogoutUseCase()->signOut().sink([&](const VexloDomain::LogoutOutcome& ended) { outcome = ended; });
    ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));

    ASSERT_TRUE(outcome->keychainRefusal);
    // One notice, given by its key: the rider has to learn that credentials are still in the
    // keyring.
    EXPECT_EQ(locked.notices, std::vector<std::string>{"keychain_removal_refused_message"});
    EXPECT_EQ(requestsTo("/logout").size(), 1U);
    EXPECT_EQ(locked.resets, 1) << "signed out here all the same";
    EXPECT_FALSE(anyoneLogged());
    // The keyring still has the token, so the session must go on showing it; hiding it would pass
    // the failed removal off as done.
    EXPECT_TRUE(locked.getAccesstoken()) << "not reported gone";
}

} // namespace
