/*
 * Drives the rider's clients through the token rule: renew an access token that is about to expire
 * before it is sent, and renew once after a 401. Requests go over real HTTP to a service in this
 * process, which records them and can be told to fail, while the program's main queue and its
 * token clock run on virtual time. A test signs in through SetUp, moves one or both clocks, sends,
 * pumps the main queue until the outcome lands, and then compares the recorded requests, the
 * stored tokens and the count of ended sessions. The keychain is the shared state: the refresher
 * reads and writes it, and the tests read it to learn which token should have gone out.
 */
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Dispatch/VirtualTimeScheduler.h"
#include "Domain/AuthenticationType.h"
#include "Domain/AuthorisedFetcher.h"
#include "Domain/TokenRefresher.h"
#include "RouteShareLib/RequestSender.h"
#include "TestSupport/LocalService.h"
#include "VexloApiUser/UserClient.h"
#include "VexloDezedozApi/ClientOperations.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/ClientError.h"
#include "VexloHttpFetcher/URLError.h"
#include "VexloHttpFetcher/URLSession.h"
#include "VexloKeychain/KeychainController.h"
#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/QueryBuilder.h"
#include "VexloKeychain/SecureManager.h"
#include "support/SecretServiceSession.h"
#include "support/UserService.h"

namespace VexloDomain {
namespace {

using namespace std::chrono_literals;
using TestSupport::kRider;
using TestSupport::kRiderPassword;
using VexloHttpFetcher::ClientError;
using VexloHttpFetcher::URLError;

// Used both to aim faults at renewals and to count them.
constexpr const char* kTokenPath = "/auth/realms/vexlo/protocol/openid-connect/token";
constexpr const char* kInstructorsPath = "/instructors";
constexpr const char* kRiderUuid = "4d88bcec-8ec9-5460-b148-4797504b0703";
// The local service's default lifetimes.
constexpr std::chrono::seconds kAccessLife{300};
// The clock moves below are worked out from these two, so they must match the service. 301 seconds
// outlive the access token alone, and 1801 outlive the refresh token too.
constexpr std::chrono::seconds kRefreshLife{1800};

/// The session as the program reads it: the tokens the keychain holds now.
struct KeychainAuthentication final : AuthenticationType {
    explicit KeychainAuthentication(std::shared_ptr<VexloKeychain::KeychainController> keychain)
        : keychain(std::move(keychain))
    {}
    // Read from the keychain at each call and not cached, so a pair saved by a renewal is what the
    // next caller gets.
    std::optional<std::string> getAccesstoken() const override { return keychain->getAccesstoken(); }
    std::optional<std::string> getRefreshToken() const override { return keychain->getRefreshToken(); }
    std::optional<std::string> username() const override { return std::string(kRider); }
    std::shared_ptr<VexloKeychain::KeychainController> keychain;
};

/// What a request delivered.
struct Outcome {
    bool succeeded = false;
    std::optional<VexloHttpFetcher::Error> failure;
    // True once either end has come; the waiting loops poll this, so each path of a request must
    // set one of the two.
    [[nodiscard]] bool ended() const { return succeeded || failure.has_value(); }
};

/// The rider's clients over the session's token rule, against the local service in this process,
/// with the main queue (the refresh's time limit) and the clock the tokens are checked against on
/// virtual time. The service's own clock is moved with the virtual one, or alone for a token that
/// only the service sees expired.
class TokenRefresherTest : public ::testing::Test {
protected:
    // The storage is a parameter so that a subclass can run the same setup over another one.
    explicit TokenRefresherTest(
        std::shared_ptr<VexloKeychain::KeychainStorage> storage = VexloKeychain::KeychainStorage::make(nullptr))
        : m_storage(std::move(storage))
    {}

    // Also called by hand between table rows, so it has to bring back a fresh sign-in each time.
    // It leaves sessionsEnded and the refresher as they are.
    void SetUp() override
    {
        service().clearFaults();
        const auto tokens = service().tokenAnswer(kRider, kRiderPassword);
        signInAccess = tokens.at("access_token").get<std::string>();
        signInRefresh = tokens.at("refresh_token").get<std::string>();
        ASSERT_TRUE(keychain->saveAccessToken(signInAccess));
        ASSERT_TRUE(keychain->saveRefreshToken(signInRefresh));
        // These two readings tie the clocks together: the refresher's time is the service's start
        // plus the virtual time passed since. After advance(301s) it stands 301 seconds past
        // m_serviceStart, however long the test really took.
        m_serviceStart = service().now();
        m_origin = main.now();
        // Last, so that the requests a test counts begin after the sign-in.
        service().clearRecorded();
    }
    void TearDown() override
    {
        service().clearFaults();
        m_storage->flush();
    }

    static TestSupport::LocalService& service() { return VexloApiUser::testing::userService(); }

    /// Both clocks move on: the program's and the service's.
    void advance(std::chrono::seconds by)
    {
        // Moving both by the same amount keeps the program and the service agreed on whether a
        // token has expired.
        main.advance(by);
        service().advanceClock(by);
    }

    /// Runs the main queue until `done` holds; the answers come from the service's threads.
    bool pumpUntil(const std::function<bool()>& done)
    {
        // The limit is real time, because the service's threads answer in real time. Pumping does
        // not move the virtual clock, so waiting here does not use up the renewal's time limit.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            main.runUntilIdle();
            std::this_thread::yield();
        }
        // Asked once more, so an answer that came in the last round still counts. False means the
        // deadline passed.
        return done();
    }

    /// Subscribes to a request; what it delivers lands in the returned outcome.
    template <class O, class F>
    std::shared_ptr<Outcome> send(const Reactive::AnyPublisher<O, F>& request,
                                  const std::function<std::optional<VexloHttpFetcher::Error>(const F&)>& transport)
    {
        // Shared with the callback, so a completion that arrives late still has somewhere to
        // write.
        auto outcome = std::make_shared<Outcome>();
        // Kept in the fixture, since the subscription has to outlive this call.
        m_subscriptions.push_back(request.sink(
            [outcome, transport](const Reactive::Completion<F>& end) {
                if (end.isFailure()) {
                    // An error that is no transport error is recorded as an unknown URLError.
                    // Without a substitute, failure would stay empty and the caller would wait
                    // until the deadline.
                    outcome->failure =
                        transport(end.error()).value_or(URLError{URLError::Code::unknown, "not a transport error", ""});
                } else {
                    outcome->succeeded = true;
                }
            },
            [](const O&) {}));
        return outcome;
    }

    /// The training service's instructors, with the token the session had at its sign-in.
    std::shared_ptr<Outcome> instructors()
    {
        // Hands over the sign-in tokens even when the keychain holds newer ones. A renewed token
        // in the recorded request therefore proves that the fetcher replaced what the caller gave.
        return send<VexloDezedozApi::InstructorListDTO, VexloDezedozApi::Error>(
            VexloDezedozApi::getInstructors(*riderClient, signInAccess, signInRefresh),
            [](const VexloDezedozApi::Error& error) -> std::optional<VexloHttpFetcher::Error> {
                const auto* transport = error.as<VexloHttpFetcher::Error>();
                return transport ? std::optional(*transport) : std::nullopt;
            });
    }

    // Matches by prefix, so query strings and longer paths count too. The order of the recording
    // is kept, which the checks of first and second request rely on.
    nlohmann::json requestsTo(const std::string& path) const
    {
        nlohmann::json found = nlohmann::json::array();
        for (const auto& request : service().recorded()) {
            if (request.at("path").get<std::string>().starts_with(path)) {
                found.push_back(request);
            }
        }
        return found;
    }
    static std::string bearerOf(const nlohmann::json& request)
    {
        // Drops the seven characters of "Bearer ". On a request without the header substr would
        // throw std::out_of_range, as the text is then empty.
        return TestSupport::header(request, "Authorization").value_or("").substr(std::string("Bearer ").size());
    }

    // The members below are initialised in this order and use the earlier ones: the manager needs
    // the storage, the keychain the manager, and the refresher the queue, keychain and transport.
    // Moving a line can hand over something not built yet.
    Dispatch::VirtualTimeScheduler main;
    std::shared_ptr<VexloKeychain::KeychainStorage> m_storage;
    VexloKeychain::SecureManager manager{
        std::nullopt, std::make_shared<VexloKeychain::QueryBuilder>("com.vexlo.test", std::nullopt), m_storage};
    std::shared_ptr<VexloKeychain::KeychainController> keychain =
        std::make_shared<VexloKeychain::KeychainController>(manager, "vexlo.test");
    std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> transport = std::make_shared<VexloHttpFetcher::URLSession>();
    int sessionsEnded = 0;
    // The identity client sits on the plain transport, so a renewal does not itself pass through
    // the token rule. The now callback reads m_serviceStart and m_origin, which are declared
    // further down and set in SetUp, so its answer has no meaning before that.
    std::shared_ptr<TokenRefresher> refresher =
        std::make_shared<TokenRefresher>(TokenRefresher::Dependencies{
                                             .authentication = std::make_shared<KeychainAuthentication>(keychain),
                                             .identity = std::make_shared<const VexloApiUser::UserClient>(
                                                 std::make_shared<const VexloHttpFetcher::Client>(transport)),
                                             .keychainController = keychain,
                                             .endSession = [this] { ++sessionsEnded; },
                                             .now = [this] { return m_serviceStart + (main.now() - m_origin); },
                                         },
                                         main);
    // The rider's requests do go through the rule: the same transport, wrapped together with the
    // refresher.
    std::shared_ptr<const VexloHttpFetcher::Client> riderClient =
        std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<AuthorisedFetcher>(transport, refresher));
    // What the session began with; the checks tell a kept pair from a renewed one by comparing
    // with these.
    std::string signInAccess;
    std::string signInRefresh;

private:
    std::chrono::system_clock::time_point m_serviceStart;
    Dispatch::TimePoint m_origin;
    // Declared last and so destroyed first, while the refresher, the queue and the clients still
    // exist.
    std::vector<Reactive::AnyCancellable> m_subscriptions;
};

// One row: how the clocks move, what the token endpoint does wrong, and what must be seen
// afterwards.
struct RuleCase {
    const char* name;
    /// How far both clocks move before the request.
    std::chrono::seconds advanced;
    /// How far the service's clock alone moves on top.
    std::chrono::seconds serviceAlone;
    /// A fault of the token endpoint, or null.
    nlohmann::json tokenFault;
    // Counts requests that reached the token endpoint, whether they succeeded or not: the refused,
    // the dropped and the 503 rows each expect 1.
    std::size_t refreshes;
    /// The tokens the instructors' requests carried: "sign-in" or "renewed", in order.
    std::vector<const char*> sent;
    bool succeeds;
    // If this and transportFailure are both empty while succeeds is false, the kind of failure is
    // left open, except that it must not be a ClientError.
    std::optional<ClientError::Case> clientFailure;
    std::optional<URLError::Code> transportFailure;
    int sessionsEnded;
};

TEST_F(TokenRefresherTest, TheSessionsTokenIsRenewedBeforeUseAndOnceAfterA401)
{
    // The margin rows stand 10 seconds on either side of the limit: moving by the access life less
    // the margin less 10 leaves margin + 10 seconds, and the token is sent as it is; 10 more
    // instead of less leaves margin - 10, and it is renewed first. In the 401 row just the
    // service's clock moves, so the program has no reason to renew until it is told. Of the three
    // failing renewals, only the refused one ends the session.
    const RuleCase cases[] = {
        {"a good token goes as it is", 0s, 0s, nullptr, 0, {"sign-in"}, true, {}, {}, 0},
        {"a token good for longer than the margin goes as it is",
         kAccessLife - TokenRefresher::margin - 10s,
         0s,
         nullptr,
         0,
         {"sign-in"},
         true,
         {},
         {},
         0},
        {"a token about to expire is renewed first",
         kAccessLife - TokenRefresher::margin + 10s,
         0s,
         nullptr,
         1,
         {"renewed"},
         true,
         {},
         {},
         0},
        {"an expired token is renewed first", kAccessLife + 1s, 0s, nullptr, 1, {"renewed"}, true, {}, {}, 0},
        {"a 401 renews once and sends again",
         0s,
         kAccessLife + 1s,
         nullptr,
         1,
         {"sign-in", "renewed"},
         true,
         {},
         {},
         0},
        {"a renewal the identity server refuses ends the session",
         kRefreshLife + 1s,
         0s,
         nullptr,
         1,
         {},
         false,
         ClientError::Case::badRefreshToken,
         {},
         1},
        {"a renewal lost on the network keeps the session",
         kAccessLife + 1s,
         0s,
         {{"path", kTokenPath}, {"drop", true}, {"times", 1}},
         1,
         {},
         false,
         {},
         URLError::Code::networkConnectionLost,
         0},
        {"an identity server that cannot serve keeps the session",
         kAccessLife + 1s,
         0s,
         {{"path", kTokenPath}, {"status", 503}, {"times", 1}},
         1,
         {},
         false,
         {},
         {},
         0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Each row starts from a new sign-in on the same fixture and the same refresher, so a row
        // must also work after whatever the refresher went through in the rows before.
        TearDown();
        SetUp();
        // SetUp does not reset this, so the count would carry over from the row with the refused
        // renewal.
        sessionsEnded = 0;
        // Must follow SetUp, which clears the faults, and come before the request.
        if (!test.tokenFault.is_null()) {
            service().addFault(test.tokenFault);
        }
        advance(test.advanced);
        // Puts the service ahead of the program: the token still looks good here but is expired
        // there, which is what brings the 401.
        if (test.serviceAlone > 0s) {
            service().advanceClock(test.serviceAlone);
        }
        const auto outcome = instructors();
        ASSERT_TRUE(pumpUntil([&] { return outcome->ended(); }));
        // Runs whatever is still queued when the outcome lands, so the counts below are final.
        main.runUntilIdle();

        EXPECT_EQ(outcome->succeeded, test.succeeds);
        if (test.clientFailure) {
            ASSERT_TRUE(outcome->failure.has_value());
            const auto* client = outcome->failure->as<ClientError>();
            ASSERT_NE(client, nullptr) << outcome->failure->localizedDescription();
            EXPECT_EQ(client->kind(), *test.clientFailure);
        }
        if (test.transportFailure) {
            ASSERT_TRUE(outcome->failure.has_value());
            const auto* lost = outcome->failure->as<URLError>();
            ASSERT_NE(lost, nullptr) << outcome->failure->localizedDescription();
            EXPECT_EQ(lost->code, *test.transportFailure);
        }
        // Covers the dropped connection and the 503: neither may look like the identity server
        // turning the session down.
        if (!test.succeeds && !test.clientFailure) {
            // Not a refusal of the session.
            ASSERT_TRUE(outcome->failure.has_value());
            EXPECT_EQ(outcome->failure->as<ClientError>(), nullptr);
        }
        EXPECT_EQ(requestsTo(kTokenPath).size(), test.refreshes);
        const auto sent = requestsTo(kInstructorsPath);
        ASSERT_EQ(sent.size(), test.sent.size());
        // Read after the request has ended, so in a row with a renewal this is the new token that
        // "renewed" stands for.
        const auto stored = keychain->getAccesstoken().value_or("");
        // For the row {"sign-in", "renewed"} the first request must carry the sign-in token and
        // the second the one now stored.
        for (std::size_t index = 0; index < sent.size(); ++index) {
            const bool signIn = std::string(test.sent[index]) == "sign-in";
            EXPECT_EQ(bearerOf(sent[index]), TestSupport::recordedSecret(signIn ? signInAccess : stored))
                << "request " << index;
        }
        // A new refresh token must be stored along with the access token, since the next renewal
        // depends on it.
        if (test.refreshes > 0 && test.succeeds) {
            EXPECT_NE(stored, signInAccess) << "the renewed token is kept";
            EXPECT_NE(keychain->getRefreshToken(), signInRefresh);
        }
        if (!test.succeeds) {
            EXPECT_EQ(keychain->getAccesstoken(), signInAccess) << "a failed renewal keeps what was stored";
            EXPECT_EQ(keychain->getRefreshToken(), signInRefresh);
        }
        EXPECT_EQ(sessionsEnded, test.sessionsEnded);
    }
}

TEST_F(TokenRefresherTest, RequestsThatRaceShareOneRenewal)
{
    // The access token is expired for both sides, so none of the three requests can go out before
    // a renewal. All three are asked for before the queue is pumped.
    advance(kAccessLife + 1s);
    const auto first = instructors();
    const auto second = instructors();
    const auto third = instructors();
    ASSERT_TRUE(pumpUntil([&] { return first->ended() && second->ended() && third->ended(); }));
    EXPECT_TRUE(first->succeeded && second->succeeded && third->succeeded);
    EXPECT_EQ(requestsTo(kTokenPath).size(), 1U);
    const auto sent = requestsTo(kInstructorsPath);
    ASSERT_EQ(sent.size(), 3U);
    for (const auto& request : sent) {
        // All three carry the one token that was stored, so none was sent with the old one.
        EXPECT_EQ(bearerOf(request), TestSupport::recordedSecret(keychain->getAccesstoken().value_or("")));
    }

    // A refusal is shared the same way, and signs out once.
    advance(kRefreshLife + 1s);
    // Starts the count again, so the single token request expected below is the refused one and
    // not the renewal above.
    service().clearRecorded();
    const auto refusedOnce = instructors();
    const auto refusedTwice = instructors();
    ASSERT_TRUE(pumpUntil([&] { return refusedOnce->ended() && refusedTwice->ended(); }));
    main.runUntilIdle();
    EXPECT_TRUE(refusedOnce->failure && refusedTwice->failure);
    EXPECT_EQ(requestsTo(kTokenPath).size(), 1U);
    EXPECT_EQ(sessionsEnded, 1);
    // The refused refresh token is not offered again.
    const auto afterwards = instructors();
    // The request ends without a new token request: the count stays at 1.
    ASSERT_TRUE(pumpUntil([&] { return afterwards->ended(); }));
    EXPECT_EQ(requestsTo(kTokenPath).size(), 1U);
    // Covers the two refused requests and the later one: without a renewed token none of them
    // reaches the training service.
    EXPECT_TRUE(requestsTo(kInstructorsPath).empty());
}

TEST_F(TokenRefresherTest, EveryClientOfTheRiderRenewsAfterA401)
{
    // This client and the sender below are both built on riderClient, so the three ways of sending
    // share one fetcher and one refresher.
    const auto userApi = std::make_shared<const VexloApiUser::UserClient>(riderClient);
    const RouteShareLib::RequestSender networks(riderClient->fetcher());
    struct Client {
        const char* name;
        std::string path;
        std::function<std::shared_ptr<Outcome>()> send;
    };
    const auto fromUserApi = [](const VexloApiUser::Error& error) -> std::optional<VexloHttpFetcher::Error> {
        const auto* transport = error.as<VexloHttpFetcher::Error>();
        return transport ? std::optional(*transport) : std::nullopt;
    };
    // The callbacks read signInAccess when they are called, not when the table is built, so they
    // use the tokens of the sign-in made for their own turn.
    const Client clients[] = {
        {"the training service", kInstructorsPath, [&] { return instructors(); }},
        {"the user API", "/users/rider",
         [&] {
             return send<VexloApiUser::UserDTO, VexloApiUser::Error>(
                 userApi->getUserProfile(kRider, signInAccess, signInRefresh), fromUserApi);
         }},
        {"the external networks", "/users/" + std::string(kRiderUuid) + "/thirdparties",
         [&] {
             auto outcome = std::make_shared<Outcome>();
             networks.send(service().baseUrl(), RouteShareLib::RequestMethod::get, kRiderUuid, signInAccess,
                           std::nullopt, RouteShareLib::ThirdPartiesAvalilableNetworks::STRAVA,
                           [outcome](auto, std::optional<RouteShareLib::HTTPURLResponse> response, auto error) {
                               // This sender reports through a callback, so the status is sorted
                               // by hand: below 400 is a success, while 400 and up, or no
                               // response, is a failure. A refusal without an error object still
                               // gets one, so that ended() turns true.
                               if (response && response->statusCode < 400) {
                                   outcome->succeeded = true;
                               } else {
                                   outcome->failure =
                                       error
                                           ? VexloHttpFetcher::Error(*error)
                                           : VexloHttpFetcher::Error(URLError{URLError::Code::unknown, "refused", ""});
                               }
                           });
             return outcome;
         }},
    };
    for (const auto& client : clients) {
        SCOPED_TRACE(client.name);
        TearDown();
        SetUp();
        // Just the service moves on, so the first request leaves with the old token and is
        // answered with a 401.
        service().advanceClock(kAccessLife + 1s);
        const auto outcome = client.send();
        ASSERT_TRUE(pumpUntil([&] { return outcome->ended(); }));
        EXPECT_TRUE(outcome->succeeded) << (outcome->failure ? outcome->failure->localizedDescription() : "");
        EXPECT_EQ(requestsTo(kTokenPath).size(), 1U);
        const auto sent = requestsTo(client.path);
        // The original and one repeat; more would mean that the rule retries further.
        ASSERT_EQ(sent.size(), 2U);
        EXPECT_EQ(bearerOf(sent[0]), TestSupport::recordedSecret(signInAccess));
        EXPECT_EQ(bearerOf(sent[1]), TestSupport::recordedSecret(keychain->getAccesstoken().value_or("")));
        // Needed beside the line before, which would also hold if the keychain still had the old
        // token and the repeat carried it.
        EXPECT_NE(bearerOf(sent[1]), TestSupport::recordedSecret(signInAccess));
    }
}

TEST_F(TokenRefresherTest, ARenewalWithoutAnAnswerIn20SecondsFailsTheRequestAndKeepsTheSession)
{
    // The delay is real time while the renewal's limit is virtual, so the whole limit can pass
    // while the service still holds back its answer.
    service().addFault({{"path", kTokenPath}, {"delayMs", 3000}, {"times", 1}});
    advance(kAccessLife + 1s);
    const auto outcome = instructors();
    // The renewal has to be under way before virtual time moves, or the limit would not be
    // measured from its start.
    ASSERT_TRUE(pumpUntil([&] { return requestsTo(kTokenPath).size() == 1; }));
    // Stops one second short of the limit, where the request must still be open; the last second
    // then ends it. Together they fix the limit from both sides.
    main.advance(TokenRefresher::refreshTimeout - 1s);
    EXPECT_FALSE(outcome->ended());
    main.advance(1s);
    ASSERT_TRUE(pumpUntil([&] { return outcome->ended(); }));
    ASSERT_TRUE(outcome->failure.has_value());
    ASSERT_NE(outcome->failure->as<URLError>(), nullptr);
    EXPECT_EQ(outcome->failure->as<URLError>()->code, URLError::Code::timedOut);
    // Silence from the identity server is not a refusal, so the session goes on with the tokens it
    // had.
    EXPECT_EQ(sessionsEnded, 0);
    EXPECT_EQ(keychain->getAccesstoken(), signInAccess);
}

TEST_F(TokenRefresherTest, ClosedWhileARenewalRunsTheStoredPairStaysWhole)
{
    // Long enough in real time for close() to come while the renewal is still waiting for its
    // answer.
    service().addFault({{"path", kTokenPath}, {"delayMs", 1500}, {"times", 1}});
    advance(kAccessLife + 1s);
    const auto outcome = instructors();
    ASSERT_TRUE(pumpUntil([&] { return requestsTo(kTokenPath).size() == 1; }));
    refresher->close();
    // Checked without pumping the queue: close() itself must end the request that was waiting for
    // the renewal.
    ASSERT_TRUE(outcome->ended());
    ASSERT_NE(outcome->failure->as<URLError>(), nullptr);
    EXPECT_EQ(outcome->failure->as<URLError>()->code, URLError::Code::cancelled);
    // Lets queued keychain writes finish first, so a token stored in spite of the close would show
    // in the checks below.
    m_storage->flush();
    EXPECT_EQ(keychain->getAccesstoken(), signInAccess);
    EXPECT_EQ(keychain->getRefreshToken(), signInRefresh);
    EXPECT_TRUE(requestsTo(kInstructorsPath).empty());
}

/// The same against a private gnome-keyring, whose collection a test locks.
class TokenRefresherKeyringTest : public TokenRefresherTest {
protected:
    // The argument is evaluated before the base class builds its members, so the keyring session
    // is up before the manager and the keychain exist.
    TokenRefresherKeyringTest() : TokenRefresherTest(keyringStorage()) {}

    static std::shared_ptr<VexloKeychain::KeychainStorage> keyringStorage()
    {
        // Before the storage: its worker must find the private bus, never the one the test runs in.
        auto& keyring = VexloKeychain::testing::SecretServiceSession::shared();
        // EXPECT because the ASSERT macros return without a value and cannot be used in a function
        // that returns one.
        EXPECT_TRUE(keyring.ready()) << keyring.failure();
        return VexloKeychain::KeychainStorage::makeDefault();
    }
};

TEST_F(TokenRefresherKeyringTest, RenewedTokensTheKeyringRefusesAreAFailedRenewal)
{
    // With a storage that keeps nothing in the keyring, locking the collection would have no
    // effect and the test would prove nothing.
    ASSERT_TRUE(m_storage->isPersistent());
    // The sign-in tokens must have reached the keyring before it is locked; a write still queued
    // would run into the lock and spoil the starting point.
    m_storage->flush();
    ASSERT_TRUE(VexloKeychain::testing::SecretServiceSession::shared().lockDefaultCollection());
    advance(kAccessLife + 1s);
    const auto outcome = instructors();
    ASSERT_TRUE(pumpUntil([&] { return outcome->ended(); }));
    main.runUntilIdle();

    EXPECT_FALSE(outcome->succeeded);
    ASSERT_TRUE(outcome->failure.has_value());
    EXPECT_EQ(outcome->failure->as<ClientError>(), nullptr) << "not a refused session";
    // The renewal itself did take place, so the failure comes from storing its tokens and not from
    // the identity server.
    EXPECT_EQ(requestsTo(kTokenPath).size(), 1U);
    EXPECT_TRUE(requestsTo(kInstructorsPath).empty()) << "nothing is sent with tokens that were not kept";
    EXPECT_EQ(sessionsEnded, 0);
    // The keyring still holds the pair it had: nothing half written.
    EXPECT_EQ(keychain->getAccesstoken(), signInAccess);
    // The refresh token is checked as well as the access token, because the two must stay a
    // matching pair.
    EXPECT_EQ(keychain->getRefreshToken(), signInRefresh);
}

} // namespace
} // namespace VexloDomain
