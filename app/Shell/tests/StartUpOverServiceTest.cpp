#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Containers/UseCaseLayer.h"
#include "Domain/TokenRefresher.h"
#include "Foundation/Uuid.h"
#include "Shell/StartAppUseCase.h"
#include "VexloAuth/AuthContainer.h"
#include "VexloAuth/Authentication.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/ObjectContext.h"
#include "support/ContextFixture.h"
#include "support/UserService.h"

namespace VexloShell {
namespace {

using VexloContainers::StartUpError;
using VexloContainers::testing::ContextFixture;

constexpr const char* kRider = "rider@vexlo.test";
constexpr const char* kRiderPassword = "rider-password";
constexpr const char* kRiderUuid = "4d88bcec-8ec9-5460-b148-4797504b0703";
const std::string kTokenPath = "/auth/realms/vexlo/protocol/openid-connect/token";
const std::string kProfilePath = std::string("/users/") + kRider;

/// The program's start-up over its real use-case layer and the local service: the fixture
/// rider signed in with the service's own tokens.
class StartUpOverServiceTest : public ::testing::Test {
protected:
    static ContextFixture::Options options()
    {
        ContextFixture::Options options;
        options.useCases = std::make_shared<VexloContainers::UseCaseLayer>();
        // The program's clock is the service's: moving it on lets the tokens expire for both.
        options.tokenClock = [] { return service().now(); };
        return options;
    }

    void SetUp() override { prepare(); }
    void TearDown() override { service().clearFaults(); }

    /// A fresh application context with the fixture rider's name and id as the session's.
    void prepare()
    {
        service().clearFaults();
        m_useCase.reset();
        m_fixture.reset();
        m_fixture = std::make_unique<ContextFixture>(options());
        m_completions = 0;
        m_failures.clear();
        // The fixture installs its own user defaults: point them at this process's service.
        (void)m_fixture->defaults->set("k_BASE_URL", service().baseUrl());
        (void)m_fixture->defaults->set("k_BASE_URL_KEY_CLOAK", service().baseUrl() + "/");
        auto& session = m_fixture->context->authentication();
        session.setUsername(std::string(kRider));
        session.setUserId(*Foundation::Uuid::parse(kRiderUuid));
    }

    static TestSupport::LocalService& service() { return VexloApiUser::testing::userService(); }

    /// Stores the rider's tokens (`access` in place of the real access token when given), installs
    /// `fault` at the service, makes the rider's container and runs the start-up until it ends.
    void start(std::optional<std::string> access = std::nullopt, std::optional<nlohmann::json> fault = std::nullopt,
               std::optional<std::string> refresh = std::nullopt)
    {
        const auto tokens = service().tokenAnswer(kRider, kRiderPassword);
        m_fixture->signIn(access.value_or(tokens.at("access_token").get<std::string>()),
                          refresh.value_or(tokens.at("refresh_token").get<std::string>()));
        if (fault) {
            service().addFault(*fault);
        }
        service().clearRecorded();
        auto rider = m_fixture->rider(kRider);
        rider->setUuid(VexloContainer::Uuid(Foundation::Uuid::parse(kRiderUuid)->bytes()));
        ASSERT_TRUE(m_fixture->context->mainObjectContext()->save().has_value());
        m_container = m_fixture->context->createAppContainerIfNeeded(rider);
        ASSERT_FALSE(m_container.expired());
        m_useCase = std::make_shared<StartAppUseCase>(m_container.lock(), &m_fixture->scheduler);
        m_useCase->execute([this] { ++m_completions; },
                           [this](const StartUpError& error) { m_failures.push_back(error); });
        ASSERT_TRUE(m_fixture->runUntil([&] { return m_completions > 0 || !m_failures.empty(); }));
    }

    /// Runs the start-up again, as its failure's retry does.
    void retry()
    {
        m_useCase = std::make_shared<StartAppUseCase>(m_container.lock(), &m_fixture->scheduler);
        m_useCase->execute([this] { ++m_completions; },
                           [this](const StartUpError& error) { m_failures.push_back(error); });
        ASSERT_TRUE(m_fixture->runUntil([&] { return m_completions > 0 || m_failures.size() > 1; }));
    }

    std::size_t requestsEndingWith(const std::string& suffix) const
    {
        std::size_t found = 0;
        for (const auto& request : service().recorded()) {
            found += request["path"].get<std::string>().ends_with(suffix) ? 1 : 0;
        }
        return found;
    }

    std::unique_ptr<ContextFixture> m_fixture;
    std::weak_ptr<VexloContainers::AppContainer> m_container;
    std::shared_ptr<StartAppUseCase> m_useCase;
    int m_completions = 0;
    std::vector<StartUpError> m_failures;
};

TEST_F(StartUpOverServiceTest, ASignedInStartDownloadsTheProfileAndInstructorsAndEnds)
{
    start();
    EXPECT_EQ(m_completions, 1);
    EXPECT_TRUE(m_failures.empty());
    EXPECT_EQ(requestsEndingWith(kTokenPath), 0U) << "a valid token is not refreshed";
    EXPECT_EQ(requestsEndingWith(kProfilePath), 1U);
    EXPECT_EQ(requestsEndingWith("/instructors"), 1U);
    EXPECT_NE(m_fixture->context->appContainer.get(), nullptr) << "the rider stays signed in";
    EXPECT_FALSE(m_container.expired());
}

TEST_F(StartUpOverServiceTest, AnAccessTokenThatCannotBeReadIsRenewedAndTheStartGoesOn)
{
    start("not-a-token");
    EXPECT_EQ(m_completions, 1);
    EXPECT_TRUE(m_failures.empty());
    EXPECT_EQ(requestsEndingWith(kTokenPath), 1U);
    EXPECT_EQ(requestsEndingWith(kProfilePath), 1U);
    EXPECT_NE(m_fixture->context->keychainController()->getAccesstoken(), "not-a-token");
    EXPECT_NE(m_fixture->context->appContainer.get(), nullptr) << "the rider stays signed in";
}

// The sign-in library's refresh use case renews through the session's one refresher: two of
// them asking while the start-up renews too make one refresh at the identity server.
TEST_F(StartUpOverServiceTest, TheSignInLibrarysRefreshSharesTheSessionsOneRenewal)
{
    const auto tokens = service().tokenAnswer(kRider, kRiderPassword);
    m_fixture->signIn("not-a-token", tokens.at("refresh_token").get<std::string>());
    service().clearRecorded();
    auto& auth = m_fixture->context->authContainer();
    const auto first = auth.resolveGetRefreshTokenUseCase(std::string(kRider));
    const auto second = auth.resolveGetRefreshTokenUseCase(std::string(kRider));
    ASSERT_TRUE(first && second);
    std::vector<std::optional<VexloApiUser::Error>> outcomes;
    first->getRefreshToken([&](std::optional<VexloApiUser::Error> error) { outcomes.push_back(std::move(error)); });
    second->getRefreshToken([&](std::optional<VexloApiUser::Error> error) { outcomes.push_back(std::move(error)); });
    ASSERT_TRUE(m_fixture->runUntil([&] { return outcomes.size() == 2; }));
    for (const auto& outcome : outcomes) {
        EXPECT_FALSE(outcome.has_value()) << outcome->localizedDescription();
    }
    EXPECT_EQ(requestsEndingWith(kTokenPath), 1U) << "one renewal, shared";
    EXPECT_NE(m_fixture->context->keychainController()->getAccesstoken(), "not-a-token");
}

// One instructor the start-up cannot read is left out; the others are stored and the start-up
// ends as it should.
TEST_F(StartUpOverServiceTest, AnInstructorWhoseUuidIsNoUuidIsLeftOutAndTheStartUpEnds)
{
    const nlohmann::json instructors = {{"total", 2},
                                        {"instructors",
                                         {{{"uuid", "not-a-uuid"}, {"name", "Nobody"}},
                                          {{"uuid", "6f1c2b1e-3a4d-4e5f-8a9b-0c1d2e3f4a5b"}, {"name", "Someone"}}}}};
    start(std::nullopt, nlohmann::json{{"path", "/instructors"}, {"status", 200}, {"body", instructors.dump()}});
    EXPECT_EQ(m_completions, 1);
    EXPECT_TRUE(m_failures.empty());
    EXPECT_EQ(requestsEndingWith("/instructors"), 1U);
    auto stored = m_fixture->context->mainObjectContext()->fetch(VexloContainer::Instructor::fetchRequest());
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1U);
    EXPECT_EQ(stored->front()->name(), "Someone");
}

// Only a session the service refuses signs the rider out; a service that fails on its side
// leaves the rider signed in with the failure reported.
TEST_F(StartUpOverServiceTest, AFailedProfileDownloadSignsOutOnlyWhenTheSessionIsRefused)
{
    struct Case {
        const char* name;
        std::optional<std::string> access;
        std::optional<nlohmann::json> fault;
        std::optional<std::string> refresh;
        /// An access token that cannot be renewed is not sent.
        std::size_t profileRequests;
        bool signedOut;
    };
    const std::vector<Case> cases{
        {"access and refresh token refused", "not-a-token", std::nullopt, "not-a-refresh-token", 0, true},
        {"service error (503)", std::nullopt, nlohmann::json{{"path", kProfilePath}, {"status", 503}, {"times", 1}},
         std::nullopt, 1, false},
        {"an answer cut off before its body", std::nullopt,
         nlohmann::json{{"path", kProfilePath}, {"drop", true}, {"times", 1}}, std::nullopt, 1, false},
        {"an answer that cannot be read", std::nullopt,
         nlohmann::json{{"path", kProfilePath}, {"malformedJson", true}, {"times", 1}}, std::nullopt, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        start(c.access, c.fault, c.refresh);
        ASSERT_TRUE(
            m_fixture->runUntil([&] { return (m_fixture->context->appContainer.get() == nullptr) == c.signedOut; }));
        EXPECT_EQ(m_completions, 0);
        EXPECT_EQ(m_failures.size(), 1U);
        EXPECT_EQ(requestsEndingWith(kProfilePath), c.profileRequests);
        EXPECT_EQ(requestsEndingWith("/instructors"), 0U) << "the chain stops at the failed step";
        EXPECT_EQ(m_fixture->context->appContainer.get() == nullptr, c.signedOut);
        EXPECT_EQ(m_fixture->context->keychainController()->getRefreshToken().has_value(), !c.signedOut);
    }
}

// A rider starts with an access token that expired while the program was closed. Only the
// identity server's refusal of the renewal ends the session; a renewal lost on the way keeps it,
// the failure is shown with its retry, and the retry goes on once the server is back.
TEST_F(StartUpOverServiceTest, AnExpiredTokenWhoseRenewalIsLostOnTheWayKeepsTheSession)
{
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        /// The identity server's answer to the renewal. (A refused connection, which this
        /// process's clients cannot be pointed at, is the offline-start walk's.)
        nlohmann::json fault;
        bool signedOut;
    };
    const std::vector<Case> cases{
        {"a service error (503)", nlohmann::json{{"status", 503}}, false},
        {"the answer is cut off", nlohmann::json{{"drop", true}}, false},
        {"no answer in time", nlohmann::json{{"delayMs", 60'000}}, false},
        {"the renewal refused (400 invalid_grant)",
         nlohmann::json{{"status", 400},
                        {"body", R"({"error":"invalid_grant","error_description":"Token is not active"})"}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        const auto tokens = service().tokenAnswer(kRider, kRiderPassword);
        const auto refresh = tokens.at("refresh_token").get<std::string>();
        service().advanceClock(tokens.at("expires_in").get<int>() * 1s + 1s);
        auto fault = c.fault;
        fault["path"] = kTokenPath;
        fault["times"] = 1;
        service().addFault(fault);
        service().clearRecorded();
        m_fixture->signIn(tokens.at("access_token").get<std::string>(), refresh);
        auto rider = m_fixture->rider(kRider);
        rider->setUuid(VexloContainer::Uuid(Foundation::Uuid::parse(kRiderUuid)->bytes()));
        ASSERT_TRUE(m_fixture->context->mainObjectContext()->save().has_value());
        m_container = m_fixture->context->createAppContainerIfNeeded(rider);
        m_useCase = std::make_shared<StartAppUseCase>(m_container.lock(), &m_fixture->scheduler);
        m_useCase->execute([this] { ++m_completions; },
                           [this](const StartUpError& error) { m_failures.push_back(error); });
        if (c.fault.contains("delayMs")) {
            ASSERT_TRUE(m_fixture->runUntil([&] { return requestsEndingWith(kTokenPath) > 0; }));
            m_fixture->scheduler.advance(VexloDomain::TokenRefresher::refreshTimeout);
        }
        ASSERT_TRUE(m_fixture->runUntil([&] { return m_completions > 0 || !m_failures.empty(); }));
        ASSERT_TRUE(
            m_fixture->runUntil([&] { return (m_fixture->context->appContainer.get() == nullptr) == c.signedOut; }));
        m_fixture->run();
        EXPECT_EQ(m_completions, 0);
        ASSERT_EQ(m_failures.size(), 1U);
        EXPECT_EQ(m_failures.front().authentication, c.signedOut);
        EXPECT_EQ(requestsEndingWith(kProfilePath), 0U) << "nothing goes with the expired token";
        auto& context = *m_fixture->context;
        if (c.signedOut) {
            EXPECT_EQ(context.appContainer.get(), nullptr);
            EXPECT_FALSE(context.keychainController()->getRefreshToken().has_value());
            EXPECT_EQ(requestsEndingWith("/logout"), 1U) << "one sign-out";
            continue;
        }
        EXPECT_NE(context.appContainer.get(), nullptr) << "the session is kept";
        EXPECT_EQ(context.keychainController()->getRefreshToken(), std::optional(refresh));
        EXPECT_EQ(requestsEndingWith("/logout"), 0U);

        // The server is back: the retry renews the token and the start-up ends.
        service().clearFaults();
        retry();
        EXPECT_EQ(m_completions, 1);
        EXPECT_EQ(m_failures.size(), 1U) << m_failures.back().description;
        EXPECT_NE(context.keychainController()->getRefreshToken(), std::optional(refresh)) << "renewed";
        EXPECT_EQ(requestsEndingWith(kProfilePath), 1U);
    }
}

} // namespace
} // namespace VexloShell
