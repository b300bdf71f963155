/*
 * Follows a signed-in session through token refresh, sign-out and the Authentication object,
 * checking what stays in the keychain and the user defaults at the end. Most tests sign in first,
 * may add a server fault or lock the keyring, then run a use case to its answer through the
 * refresh or logout helper. Both helpers flush the storage before they return, so the checks that
 * follow read a settled state. Recorded requests and notification snapshots show the order of
 * steps, above all that the server hears of a sign-out before the tokens go.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/UserDefaults.h"
#include "LogCentral/LogLevel.h"
#include "VexloAuth/AuthNotifications.h"
#include "VexloAuth/Authentication.h"
#include "VexloHttpFetcher/HTTPError.h"
#include "VexloHttpFetcher/URLError.h"
#include "support/AuthServiceTest.h"
#include "support/FakeBioMetricIDAuth.h"
#include "support/RecordingSink.h"
#include "support/UserService.h"

using namespace VexloAuth;
using namespace VexloAuth::testing;

namespace {

class SessionTest : public AuthServiceTest {
protected:
    // The outer optional says whether the callback came at all, the inner one whether it brought
    // an error. A good refresh is therefore a filled outer with an empty inner. The failed wait is
    // only an EXPECT, so callers must assert the outer one before they look inside.
    std::optional<std::optional<VexloApiUser::Error>> refresh(GetRefreshTokenUseCase& useCase)
    {
        std::optional<std::optional<VexloApiUser::Error>> result;
        useCase.getRefreshToken([&](std::optional<VexloApiUser::Error> error) { result = std::move(error); });
        EXPECT_TRUE(m_main.runUntil([&] { return result.has_value(); }));
        m_storage->flush();
        return result;
    }

    std::optional<DoLogoutUserCase::Outcome> logout()
    {
        std::optional<DoLogoutUserCase::Outcome> result;
        // Held in a local until the wait is over, so these tests see a sign-out whose owner stays.
        // The release of a pending one has its own test further down.
        auto useCase = m_container->resolveDoLogoutUserCase();
        useCase->execute([&](const DoLogoutUserCase::Outcome& outcome) { result = outcome; });
        EXPECT_TRUE(m_main.runUntil([&] { return result.has_value(); }));
        m_storage->flush();
        return result;
    }
};

TEST_F(SessionTest, RefreshStoresTheNewTokens)
{
    ASSERT_TRUE(signIn());
    auto keychain = m_container->resolveKeychainController();
    // Read before the refresh, since the stored values are replaced by it and could not be
    // compared later.
    const auto oldAccess = keychain->getAccesstoken();
    const auto oldRefresh = keychain->getRefreshToken();
    auto useCase = m_container->resolveGetRefreshTokenUseCase(kRider);
    ASSERT_TRUE(useCase);

    const auto outcome = refresh(*useCase);
    ASSERT_TRUE(outcome);
    // Empty inner optional: the refresh answered without an error.
    EXPECT_FALSE(*outcome);
    const auto sent = requestsTo(kTokenPath);
    ASSERT_FALSE(sent.empty());
    // The sign-in used the same path, so only the last recorded request can be the refresh. Its
    // grant type confirms that it is.
    EXPECT_NE(sent.back().at("body").get<std::string>().find("grant_type=refresh_token"), std::string::npos);
    EXPECT_NE(keychain->getAccesstoken(), oldAccess);
    EXPECT_NE(keychain->getRefreshToken(), oldRefresh);
}

TEST_F(SessionTest, FailedOrSilentRefreshIsAnErrorAndKeepsTheTokens)
{
    ASSERT_TRUE(signIn());
    auto keychain = m_container->resolveKeychainController();
    const auto access = keychain->getAccesstoken();

    addFault({{"path", kTokenPath}, {"status", 400}, {"body", R"({"error":"invalid_grant"})"}, {"times", 1}});
    // The use case is a temporary, but it lives to the end of the full expression and so through
    // the whole wait inside refresh.
    auto refused = refresh(*m_container->resolveGetRefreshTokenUseCase(kRider));
    // Tests both layers: an answer came, and it holds an error. The next line relies on both.
    ASSERT_TRUE(refused && *refused);
    EXPECT_EQ((*refused)->as<VexloHttpFetcher::HTTPError>()->statusCode(), 400);
    EXPECT_EQ(keychain->getAccesstoken(), access);

    // The answer is held back so that the client's own time limit ends the request first.
    addFault({{"path", kTokenPath}, {"delayMs", 3000}, {"times", 1}});
    std::optional<std::optional<VexloApiUser::Error>> silent;
    // Started without the refresh helper, because the clock has to be moved between the start and
    // the wait. The test keeps no reference to the use case after this statement, and the callback
    // is still expected.
    m_container->resolveGetRefreshTokenUseCase(kRider)->getRefreshToken(
        [&](std::optional<VexloApiUser::Error> error) { silent = std::move(error); });
    // Moves the main loop's clock by exactly the use case's own limit, so the test follows that
    // constant if it is changed.
    m_main.advance(GetRefreshTokenUseCaseImpl::timeoutInterval);
    ASSERT_TRUE(m_main.runUntil([&] { return silent.has_value(); }));
    ASSERT_TRUE(*silent);
    // Checks the error's type first, since the next line reads the code through the same
    // conversion.
    ASSERT_TRUE((*silent)->as<VexloHttpFetcher::URLError>());
    EXPECT_EQ((*silent)->as<VexloHttpFetcher::URLError>()->code, VexloHttpFetcher::URLError::Code::timedOut);
    // Neither a refusal nor a timeout may cost the rider the session: the access token is still
    // the one from the sign-in.
    EXPECT_EQ(keychain->getAccesstoken(), access);
}

// The container gives no use case while a token is missing. That holds with neither stored and
// with the access token alone, and callers must be ready for the null result.
TEST_F(SessionTest, RefreshNeedsBothTokens)
{
    EXPECT_FALSE(m_container->resolveGetRefreshTokenUseCase(kRider));
    auto keychain = m_container->resolveKeychainController();
    keychain->saveAccessToken("only-access");
    EXPECT_FALSE(m_container->resolveGetRefreshTokenUseCase(kRider));
    keychain->saveRefreshToken("and-refresh");
    auto useCase = m_container->resolveGetRefreshTokenUseCase(kRider);
    ASSERT_TRUE(useCase);
    // The tokens can be read only on the implementation class. The raw pointer borrows from
    // useCase and is valid only as long as that is held.
    auto* impl = dynamic_cast<GetRefreshTokenUseCaseImpl*>(useCase.get());
    ASSERT_TRUE(impl);
    EXPECT_EQ(impl->accessToken(), "only-access");
    EXPECT_EQ(impl->refreshToken(), "and-refresh");
}

TEST_F(SessionTest, LogoutReachesTheServerWithTheTokensThenClearsTheSession)
{
    ASSERT_TRUE(signIn());
    auto keychain = m_container->resolveKeychainController();
    // Copied out before the logout, which erases the stored token that the request body is later
    // searched for.
    const auto refreshToken = keychain->getRefreshToken().value();
    // Forgets the sign-in's requests, so what is counted from here on belongs to the logout.
    VexloApiUser::testing::userService().clearRecorded();
    NotificationRecorder posted(std::string(notificationLogoutSuccess), [&] {
        // When the sign-out is announced, the server has been told already.
        return std::to_string(requestsTo(kLogoutPath).size());
    });

    const auto outcome = logout();
    ASSERT_TRUE(outcome);
    // Both error fields empty: the server accepted the logout and the keychain let its items go.
    EXPECT_FALSE(outcome->server);
    EXPECT_FALSE(outcome->keychain);
    const auto sent = requestsTo(kLogoutPath);
    ASSERT_EQ(sent.size(), 1u);
    // The body is searched for the form that recordedSecret gives the token, not for the token
    // text itself.
    EXPECT_NE(sent.front().at("body").get<std::string>().find(TestSupport::recordedSecret(refreshToken)),
              std::string::npos)
        << "the logout carries the refresh token, so it was sent before the tokens went";
    // One notification, and one logout request already recorded when it was posted. A "0" here
    // would mean that the announcement ran ahead of the server call.
    EXPECT_EQ(posted.snapshots(), (std::vector<std::string>{"1"}));
    EXPECT_FALSE(keychain->getAccesstoken());
    EXPECT_FALSE(keychain->getRefreshToken());
    EXPECT_FALSE(UserIdPublished().get());
    EXPECT_EQ(UsernameLogged().get(), kRider) << "the user name stays";
    EXPECT_EQ(storedPassword(kRider), std::nullopt) << "the password goes at sign-out";
    // Nothing is left in the Secret Service itself (a fresh copy reads it again).
    const auto fresh = VexloKeychain::KeychainStorage::makeDefault();
    // An empty filter matches any item of the class, so an empty result means that nothing of that
    // class is left.
    for (auto itemClass : {VexloKeychain::ItemClass::internetPassword, VexloKeychain::ItemClass::genericPassword,
                           VexloKeychain::ItemClass::key}) {
        EXPECT_TRUE(fresh->find(itemClass, {}).empty());
    }
}

TEST_F(SessionTest, TheSignOutKeepsThePasswordForTheReLoginOnlyWhereTheMachineOffersAReader)
{
    // The row without a reader runs first and leaves no password behind. The one found after the
    // second row must then come from that row's own sign-in.
    const struct {
        const char* name;
        VexloKeychain::BiometricType offered;
        bool kept;
    } rows[] = {{"no reader", VexloKeychain::BiometricType::none, false},
                {"a reader with an enrolled finger", VexloKeychain::BiometricType::touchID, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The new container is built completely before the old one is replaced, which is why the
        // old one's videoURL can still be read among the arguments. The offered reader type is
        // captured by value, so the factory does not depend on the row.
        m_container =
            std::make_unique<AuthContainer>(*m_client, m_manager, m_container->videoURL(), kKeychainServer,
                                            VexloApiUser::WebAuthenticationSessionFactory{}, [offered = row.offered] {
                                                return std::make_shared<FakeBioMetricIDAuth>(offered);
                                            });
        ASSERT_TRUE(signIn());
        const auto outcome = logout();
        ASSERT_TRUE(outcome);
        // The outcome has to say the same as the storage shows below, since a caller learns from
        // it whether a re-login with the kept password is possible.
        EXPECT_EQ(outcome->keptForReLogin, row.kept);
        auto keychain = m_container->resolveKeychainController();
        EXPECT_FALSE(keychain->getAccesstoken()) << "the tokens go either way";
        EXPECT_FALSE(keychain->getRefreshToken());
        EXPECT_EQ(storedPassword(kRider), row.kept ? std::optional<std::string>(kRiderPassword) : std::nullopt);
        EXPECT_EQ(UsernameLogged().get(), kRider);
    }
}

// A server error is handed to the caller but does not stop the sign-out. The notification is still
// posted once, and the access token and the user identifier are gone.
TEST_F(SessionTest, FailedServerLogoutIsReportedAndTheLocalResetStillHappens)
{
    ASSERT_TRUE(signIn());
    addFault({{"path", kLogoutPath}, {"status", 500}});
    NotificationRecorder posted(std::string(notificationLogoutSuccess), [] { return std::string("posted"); });
    const auto outcome = logout();
    ASSERT_TRUE(outcome && outcome->server);
    EXPECT_EQ(outcome->server->as<VexloHttpFetcher::HTTPError>()->statusCode(), 500);
    EXPECT_EQ(posted.snapshots().size(), 1u);
    EXPECT_FALSE(m_container->resolveKeychainController()->getAccesstoken());
    EXPECT_FALSE(UserIdPublished().get());
}

TEST_F(SessionTest, LogoutWithoutTokensSendsNothingButSignsOut)
{
    // An identifier without any tokens. It gives the last check something to clear, since no
    // sign-in has run in this test.
    UserIdPublished(Foundation::Uuid::random());
    NotificationRecorder posted(std::string(notificationLogoutSuccess), [] { return std::string("posted"); });
    const auto outcome = logout();
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->server);
    // Without tokens there is nothing to tell the server, so the request is left out and no server
    // error is reported either.
    EXPECT_TRUE(requestsTo(kLogoutPath).empty());
    EXPECT_EQ(posted.snapshots().size(), 1u);
    EXPECT_FALSE(UserIdPublished().get());
}

TEST_F(SessionTest, ALockedKeyringKeepsTheRidersSecretsAndTheLogoutSaysSo)
{
    ASSERT_TRUE(signIn());
    // The sign-in's writes have to reach the keyring before it is locked, or the test would lock
    // out the very secrets it wants to find again.
    m_storage->flush();
    ASSERT_TRUE(VexloKeychain::testing::SecretServiceSession::shared().lockDefaultCollection());
    VexloApiUser::testing::userService().clearRecorded();
    NotificationRecorder posted(std::string(notificationLogoutSuccess), [] { return std::string("posted"); });

    const auto outcome = logout();
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->server) << "the identity server was told with the tokens";
    // Asserted because the next line dereferences it. The server part succeeded and the keychain
    // part failed, and the outcome reports the two separately.
    ASSERT_TRUE(outcome->keychain);
    EXPECT_EQ(*outcome->keychain, VexloKeychain::SecureStoreError::unhandledError("User interaction is not allowed."));
    EXPECT_EQ(requestsTo(kLogoutPath).size(), 1u);
    EXPECT_EQ(posted.snapshots().size(), 1u) << "signed out here all the same";
    EXPECT_FALSE(UserIdPublished().get());
    // Nothing is said to be gone that the keyring still holds.
    EXPECT_TRUE(m_container->resolveKeychainController()->getAccesstoken());
    EXPECT_TRUE(m_container->resolveKeychainController()->getRefreshToken());
    EXPECT_EQ(storedPassword(kRider), kRiderPassword);
    // Asks the Secret Service directly over D-Bus instead of through the storage class, so the
    // answer does not depend on anything the process remembers. SearchItems lists matching items
    // in locked collections too, and a collection path in the output means that at least one is
    // still there.
    const auto left = VexloKeychain::testing::runProgram(
        {"gdbus", "call", "--session", "--dest", "org.freedesktop.secrets", "--object-path", "/org/freedesktop/secrets",
         "--method", "org.freedesktop.Secret.Service.SearchItems", "{'xdg:schema': 'com.vexlo.Keychain'}"});
    EXPECT_NE(left.output.find("/org/freedesktop/secrets/collection/"), std::string::npos) << left.output;
}

// The logout's answer is delayed and the use case is released at the end of the inner block,
// before that answer can arrive. No wait for the server follows, so the session has to be cleared
// by the release and not by the reply.
TEST_F(SessionTest, ReleasingThePendingLogoutStillClearsTheSession)
{
    ASSERT_TRUE(signIn());
    addFault({{"path", kLogoutPath}, {"delayMs", 2000}, {"times", 1}});
    {
        auto useCase = m_container->resolveDoLogoutUserCase();
        useCase->execute();
    }
    // Lets the removal settle before the keychain is read.
    m_storage->flush();
    EXPECT_FALSE(m_container->resolveKeychainController()->getAccesstoken());
    EXPECT_FALSE(UserIdPublished().get());
}

TEST_F(SessionTest, AuthenticationReadsTheSessionAndRemoveAllKeepsNameAndPassword)
{
    ASSERT_TRUE(signIn());
    Authentication authentication(*m_container);
    EXPECT_EQ(authentication.getUsername(), kRider);
    EXPECT_TRUE(authentication.getUserId());
    EXPECT_TRUE(authentication.getAccesstoken());
    EXPECT_TRUE(authentication.getRefreshToken());

    // Counts announcements. Setting showLogin gives one and setUsername gives none, so the total
    // has to be 1.
    int willChange = 0;
    auto watch = authentication.objectWillChange.sink([&](const auto&) { ++willChange; });
    authentication.showLogin = true;
    authentication.setUsername(kRider);
    EXPECT_EQ(willChange, 1) << "only the flags announce changes";

    // Unlike the logout without a reader, removeAll leaves the password. Tokens and identifier go,
    // while the name and the password stay for the next sign-in.
    authentication.removeAll();
    m_storage->flush();
    EXPECT_FALSE(authentication.getUserId());
    EXPECT_FALSE(authentication.getAccesstoken());
    EXPECT_FALSE(authentication.getRefreshToken());
    EXPECT_EQ(authentication.getUsername(), kRider);
    EXPECT_EQ(storedPassword(kRider), kRiderPassword);
}

// Reading an identifier that does not parse as a UUID gives nothing and also removes the stored
// text, so the bad value does not stay in the defaults.
TEST_F(SessionTest, AuthenticationDropsAnIdentifierThatIsNoUuid)
{
    ASSERT_TRUE(Foundation::UserDefaults::standard()->set("userUUIDLogged", "nope"));
    Authentication authentication(*m_container);
    EXPECT_FALSE(authentication.getUserId());
    EXPECT_FALSE(Foundation::UserDefaults::standard()->object("userUUIDLogged"));
}

// The authorization's callbacks write their debug lines and nothing else: the session stays as
// it was; a password credential is named without its user or password.
TEST_F(SessionTest, TheAuthorizationCallbacksOnlyWriteTheirDebugLines)
{
    // Static, so the sink is installed once and kept for the life of the process. Its list keeps
    // growing, which is why each row below remembers where its own messages begin.
    static const auto lines =
        LogCentral::testing::RecordingSink::installed("com.vexlo.VexloAuth", LogCentral::LogLevel::debug);
    ASSERT_TRUE(signIn());
    Authentication authentication(*m_container);
    using Code = VexloApiUser::WebAuthenticationSessionError::Code;
    // Each row fills exactly one of authorization and error, and the loop picks the callback by
    // which one it is.
    struct Row {
        const char* what;
        std::optional<Authorization> authorization;
        std::optional<VexloApiUser::WebAuthenticationSessionError> error;
        std::vector<std::string> lines;
    };
    // A password credential adds a second line to the usual one. A failure writes a single line
    // with the code's name followed by the description.
    const std::vector<Row> rows{
        {"a callback", Authorization{}, std::nullopt, {"Authorization did complete"}},
        {"a password credential",
         Authorization{.isPasswordCredential = true},
         std::nullopt,
         {"Authorization did complete", "A password credential was received"}},
        {"a closed page",
         std::nullopt,
         VexloApiUser::WebAuthenticationSessionError{Code::canceledLogin, "The sign-in window was closed."},
         {"Authorization failed: canceledLogin The sign-in window was closed."}},
        {"a failed page",
         std::nullopt,
         VexloApiUser::WebAuthenticationSessionError{Code::failed, "state mismatch"},
         {"Authorization failed: failed state mismatch"}},
    };
    for (const auto& row : rows) {
        // Skips what the sign-in and the earlier rows wrote, so only this row's lines are
        // compared.
        const auto before = lines->messages().size();
        int willChange = 0;
        auto watch = authentication.objectWillChange.sink([&](const auto&) { ++willChange; });
        if (row.authorization) {
            authentication.authorizationControllerDidCompleteWithAuthorization(*row.authorization);
        } else {
            authentication.authorizationControllerDidCompleteWithError(*row.error);
        }
        std::vector<std::string> written;
        // One copy is taken after the callback, so the index and the size in the loop refer to the
        // same list.
        const auto messages = lines->messages();
        for (auto index = before; index < messages.size(); ++index) {
            EXPECT_EQ(messages[index].level(), LogCentral::LogLevel::debug) << row.what;
            written.push_back(messages[index].text());
        }
        EXPECT_EQ(written, row.lines) << row.what;
        // The callbacks must not touch the flags, since a change would be announced here and could
        // redraw the views that watch this object.
        EXPECT_EQ(willChange, 0) << row.what;
        EXPECT_EQ(authentication.getUsername(), kRider) << row.what;
        EXPECT_TRUE(authentication.getAccesstoken()) << row.what;
        EXPECT_FALSE(authentication.showLogin.get()) << row.what;
    }

    // A new, empty anchor at each call.
    const auto anchor = authentication.presentationAnchor();
    ASSERT_NE(anchor, nullptr);
    // The first anchor is still held here, so a second one cannot reuse its address and the
    // comparison does show two objects.
    EXPECT_NE(authentication.presentationAnchor(), anchor);
}

} // namespace
