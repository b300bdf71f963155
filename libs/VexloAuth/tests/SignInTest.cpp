/*
 * Checks the sign-in use case from the token request to the stored session: the order in which
 * things are stored, what the alert says on failure, and that a failed attempt leaves nothing
 * behind. RecordingStorage wraps the real storage and notes the state before each storing step,
 * while FixedAnswerRemoteApi replaces the server where a test needs a token with chosen claims.
 * The run helper starts a use case, waits for loading to go to true and back to false, then
 * flushes the storage, so a test reads the keychain only after it. Notification snapshots take the
 * state at the moment of posting.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/UserDefaults.h"
#include "Reactive/Just.h"
#include "VexloAuth/AuthNotifications.h"
#include "VexloAuth/DoLoginUseCase.h"
#include "VexloAuth/LoginService.h"
#include "support/AuthServiceTest.h"
#include "support/SecretServiceSession.h"

using namespace VexloAuth;
using namespace VexloAuth::testing;

namespace {

// What is stored at a moment of the sign-in, as one line.
std::string storedState(VexloKeychain::KeychainController& keychain, VexloKeychain::KeychainStorage& storage)
{
    // The password is looked up in the storage by account, while the tokens are asked of the
    // keychain controller. Both have to belong to the same container for the line to describe one
    // state.
    const auto passwords = storage.find(VexloKeychain::ItemClass::internetPassword, {{"account", kRider}});
    return std::string("access=") + (keychain.getAccesstoken() ? "yes" : "no") +
           " refresh=" + (keychain.getRefreshToken() ? "yes" : "no") +
           " password=" + (passwords.empty() ? "no" : "yes") + " username=" + (UsernameLogged().get() ? "yes" : "no") +
           " userId=" + (UserIdPublished().get() ? "yes" : "no");
}

// Records each storing step of the real storage with what was stored before it.
class RecordingStorage final : public SaveTokensOnStorage {
public:
    RecordingStorage(std::shared_ptr<SaveTokensOnStorage> inner, std::function<std::string()> state)
        : m_inner(std::move(inner)), m_state(std::move(state))
    {}
    std::expected<void, VexloKeychain::SecureStoreError>
    saveTokens(const VexloApiUser::LoginDataDTO& loginData) override
    {
        // The state is read before the call is passed on. The other way round, the line would
        // already show the tokens this step stores.
        steps.push_back("saveTokens after " + m_state());
        return m_inner->saveTokens(loginData);
    }
    std::expected<void, VexloKeychain::SecureStoreError> savePassword(const std::string& username,
                                                                      const std::string& password) override
    {
        // Read before the inner call for the same reason as in saveTokens. It shows whether the
        // tokens were in place when the password was stored.
        steps.push_back("savePassword after " + m_state());
        return m_inner->savePassword(username, password);
    }
    // Passed on without a record, so a removal does not appear among the steps.
    void removeTokens() override { m_inner->removeTokens(); }
    std::vector<std::string> steps;

private:
    // The storage that does the work. Results and errors come from it unchanged, so the use case
    // behaves as it would without the recorder.
    std::shared_ptr<SaveTokensOnStorage> m_inner;
    std::function<std::string()> m_state;
};

// An identity client that answers every sign-in with a token of the given claims.
class FixedAnswerRemoteApi final : public UserRemoteApi {
public:
    explicit FixedAnswerRemoteApi(std::string accessToken) : m_accessToken(std::move(accessToken)) {}
    // Ignores name and password and answers with a ready value, so no request goes out and the
    // outcome depends on the token's claims alone.
    Reactive::AnyPublisher<VexloApiUser::LoginDataDTO, VexloApiUser::Error> login(const std::string&,
                                                                                  const std::string&) const override
    {
        VexloApiUser::LoginDataDTO answer;
        answer.accessToken = m_accessToken;
        answer.refreshToken = "fixed-refresh-token";
        return Reactive::Just(answer).setFailureType<VexloApiUser::Error>();
    }
    Reactive::AnyPublisher<VexloApiUser::UserDTO, VexloApiUser::Error>
    getUserProfile(const std::string&, const std::string&, const std::optional<std::string>&) const override
    {
        return Reactive::Just(VexloApiUser::UserDTO{}).setFailureType<VexloApiUser::Error>();
    }
    Reactive::AnyPublisher<VexloApiUser::UserDTO, VexloApiUser::Error>
    registerUser(const std::string&, const std::string&, const std::string&, const std::string&) const override
    {
        return Reactive::Just(VexloApiUser::UserDTO{}).setFailureType<VexloApiUser::Error>();
    }
    Reactive::AnyPublisher<VexloApiUser::LoginDataDTO, VexloApiUser::Error>
    refresh(const std::string& username, const std::string&, const std::string&) const override
    {
        // A refresh gets the same fixed answer as a sign-in, and the tokens passed in are not
        // looked at.
        return login(username, {});
    }

private:
    std::string m_accessToken;
};

// Encodes without padding, as the parts of a JWT need. Bits are collected in value and taken out
// six at a time from the top. For "M" (77) the first character is 77 >> 2 = 19, "T". Two bits
// remain, and shifted left by 4 they give 16, "Q", so the result is "TQ".
std::string base64Url(const std::string& text)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    unsigned value = 0;
    int bits = 0;
    // Taken as unsigned char, since a negative char would set high bits in value and spoil the
    // characters before it.
    for (unsigned char c : text) {
        // Older bits run off the top of value on long input. That does no harm, because at most 5
        // bits are still waiting when the next 8 come in, and the masks keep just those needed.
        value = (value << 8) | c;
        bits += 8;
        while (bits >= 6) {
            out.push_back(alphabet[(value >> (bits - 6)) & 0x3F]);
            bits -= 6;
        }
    }
    // Input whose length is not a multiple of three leaves 2 or 4 bits over. They are filled up
    // with zeros on the right to make one last character.
    if (bits > 0) {
        out.push_back(alphabet[(value << (6 - bits)) & 0x3F]);
    }
    return out;
}

std::string unsignedToken(const std::string& claims)
{
    // Header, claims and a fixed third part, joined by dots. The header names RS256 but nothing is
    // signed, so the token serves only code that reads the claims without checking the signature.
    return base64Url(R"({"alg":"RS256","typ":"JWT"})") + "." + base64Url(claims) + ".c2lnbmF0dXJl";
}

class SignInTest : public AuthServiceTest {
protected:
    struct Outcome {
        std::vector<bool> loading;
        std::vector<LoginAlertsBuilder> alerts;
    };

    // Expects exactly two loading values, the true at the start and the false at the end. The
    // callbacks write into a local by reference, so the wait must be over before it is returned.
    Outcome run(DoLoginUseCase& useCase)
    {
        Outcome outcome;
        useCase.execute([&](LoginAlertsBuilder alert) { outcome.alerts.push_back(alert); },
                        [&](bool loading) { outcome.loading.push_back(loading); });
        EXPECT_TRUE(m_main.runUntil([&] { return outcome.loading.size() == 2; }));
        m_storage->flush();
        return outcome;
    }
};

TEST_F(SignInTest, StoresTokensPasswordNameAndIdentifierInOrderThenPostsItsNotification)
{
    auto keychain = m_container->resolveKeychainController();
    // Read again at each call, so the recorder and the storage wrapper see the state of their own
    // moment and not of this line.
    const auto state = [&] { return storedState(*keychain, *m_storage); };
    NotificationRecorder posted(std::string(notificationLoginSuccess), [&] { return state(); });
    auto recording = std::make_shared<RecordingStorage>(m_container->resolveSaveTokensOnStorage(), state);
    // Built by hand instead of through resolveDoLoginUseCase, so that the recording storage stands
    // between the service and the real one. The remote side is still the container's.
    auto loginService = std::make_shared<LoginService>(m_container->resolveUserRemoteApi(), recording);
    auto useCase = std::make_shared<DoLoginUseCaseImpl>(loginService, kRider, kRiderPassword);

    const auto outcome = run(*useCase);

    EXPECT_EQ(outcome.loading, (std::vector<bool>{true, false}));
    EXPECT_TRUE(outcome.alerts.empty());
    // The tokens come first, then the password. The name and the identifier are still missing at
    // the second step, so they are written only after both.
    EXPECT_EQ(recording->steps, (std::vector<std::string>{
                                    "saveTokens after access=no refresh=no password=no username=no userId=no",
                                    "savePassword after access=yes refresh=yes password=no username=no userId=no"}));
    // The notification comes last: whoever listens to it already finds the tokens, password, name
    // and identifier.
    EXPECT_EQ(posted.snapshots(),
              (std::vector<std::string>{"access=yes refresh=yes password=yes username=yes userId=yes"}));
    // The snapshots only say yes or no, so the values themselves are compared here.
    EXPECT_EQ(UsernameLogged().get(), kRider);
    EXPECT_EQ(UserIdPublished().get()->lowercasedString(), "4d88bcec-8ec9-5460-b148-4797504b0703");
    EXPECT_EQ(storedPassword(kRider), kRiderPassword);
}

TEST_F(SignInTest, NoTokenOrPasswordReachesAFile)
{
    ASSERT_TRUE(signIn());
    auto keychain = m_container->resolveKeychainController();
    const auto access = keychain->getAccesstoken();
    const auto refresh = keychain->getRefreshToken();
    // Both must be there, since the loop dereferences them. Searching for missing tokens would
    // prove nothing.
    ASSERT_TRUE(access && refresh);
    // The user defaults did reach their file, so the search looks where settings go.
    ASSERT_FALSE(VexloKeychain::testing::filesContaining(home(), kRider).empty());
    for (const auto& secret : {*access, *refresh, std::string(kRiderPassword)}) {
        EXPECT_TRUE(VexloKeychain::testing::filesContaining(home(), secret).empty());
        // The guard also keeps the subtraction from wrapping around on a shorter secret, where
        // substr would throw.
        if (secret.size() > 40) {
            // Nor a token's signature part alone.
            EXPECT_TRUE(VexloKeychain::testing::filesContaining(home(), secret.substr(secret.size() - 40)).empty());
        }
    }
}

TEST_F(SignInTest, WrongPasswordShowsRefusedCredentialsAndStoresNothing)
{
    // Only the number of notifications matters here, so the snapshot text is left empty.
    NotificationRecorder posted(std::string(notificationLoginSuccess), [] { return std::string(); });
    const auto outcome = run(*m_container->resolveDoLoginUseCase(kRider, "wrong-password"));
    EXPECT_EQ(outcome.loading, (std::vector<bool>{true, false}));
    // Asserted because front() on an empty list is undefined.
    ASSERT_EQ(outcome.alerts.size(), 1u);
    EXPECT_EQ(outcome.alerts.front().value(), LoginAlertsBuilder::Case::loginFailCredentials);
    EXPECT_TRUE(posted.snapshots().empty());
    EXPECT_FALSE(m_container->resolveKeychainController()->getAccesstoken());
    EXPECT_FALSE(UsernameLogged().get());
    EXPECT_EQ(storedPassword(kRider), std::nullopt);
}

TEST_F(SignInTest, ASessionTheKeyringRefusesIsAFailedSignInThatLeavesNothingBehind)
{
    // Finishes pending storage work before the lock, so that the refusal falls on this sign-in's
    // own writes.
    m_storage->flush();
    ASSERT_TRUE(VexloKeychain::testing::SecretServiceSession::shared().lockDefaultCollection());
    NotificationRecorder posted(std::string(notificationLoginSuccess), [] { return std::string(); });

    const auto outcome = run(*m_container->resolveDoLoginUseCase(kRider, kRiderPassword));

    EXPECT_EQ(outcome.loading, (std::vector<bool>{true, false}));
    ASSERT_EQ(outcome.alerts.size(), 1u);
    // The server accepted the credentials and the failure came from the keyring, so the rider sees
    // the general error and not the one for a wrong password.
    EXPECT_EQ(outcome.alerts.front().value(), LoginAlertsBuilder::Case::genericError);
    EXPECT_TRUE(posted.snapshots().empty());
    // Not reported kept, and nothing a next start would miss: the keychain holds nothing either.
    auto keychain = m_container->resolveKeychainController();
    EXPECT_FALSE(keychain->getAccesstoken());
    EXPECT_FALSE(keychain->getRefreshToken());
    EXPECT_FALSE(UsernameLogged().get());
    EXPECT_FALSE(UserIdPublished().get());
    EXPECT_EQ(storedPassword(kRider), std::nullopt);
}

// The loading flag must fall back to false after a server failure too, or the screen would go on
// showing a request that has ended.
TEST_F(SignInTest, ServiceFailureShowsTheGenericAlert)
{
    addFault({{"path", kTokenPath}, {"status", 503}});
    const auto outcome = run(*m_container->resolveDoLoginUseCase(kRider, kRiderPassword));
    ASSERT_EQ(outcome.alerts.size(), 1u);
    EXPECT_EQ(outcome.alerts.front().value(), LoginAlertsBuilder::Case::genericError);
    EXPECT_EQ(outcome.loading, (std::vector<bool>{true, false}));
}

// The server's answer is well formed, but the sign-in needs a UUID in the sub claim. One token has
// a sub that is no UUID, the other has none. The preferred_username in both is not accepted in its
// place.
TEST_F(SignInTest, TokenWithoutAUsableSubjectIsAFailedSignIn)
{
    for (const char* claims : {R"({"sub":"not-a-uuid","preferred_username":"rider@vexlo.test"})",
                               R"({"preferred_username":"rider@vexlo.test"})"}) {
        SCOPED_TRACE(claims);
        NotificationRecorder posted(std::string(notificationLoginSuccess), [] { return std::string(); });
        // Uses the container's real storage behind the fixed answer, so the checks below show that
        // neither token leaves an access token in the keychain.
        auto loginService = std::make_shared<LoginService>(
            std::make_shared<FixedAnswerRemoteApi>(unsignedToken(claims)), m_container->resolveSaveTokensOnStorage());
        auto useCase = std::make_shared<DoLoginUseCaseImpl>(loginService, kRider, kRiderPassword);
        const auto outcome = run(*useCase);
        ASSERT_EQ(outcome.alerts.size(), 1u);
        EXPECT_EQ(outcome.alerts.front().value(), LoginAlertsBuilder::Case::genericError);
        EXPECT_EQ(outcome.loading, (std::vector<bool>{true, false}));
        EXPECT_TRUE(posted.snapshots().empty());
        EXPECT_FALSE(m_container->resolveKeychainController()->getAccesstoken());
        // Neither the name nor the identifier may stay, or the app would look signed in without a
        // session behind it.
        EXPECT_FALSE(UsernameLogged().get());
        EXPECT_FALSE(UserIdPublished().get());
    }
}

} // namespace
