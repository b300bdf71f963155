/*
 * Runs UserClient against a local service over real HTTP and checks both ends: what the caller
 * receives and what the service recorded. The service and the log sink are shared by the tests, so
 * the fixture clears faults and recordings before each test, and log checks count from the number
 * of lines already there. Several tests clear the recordings again midway, so that the first
 * recorded request is the one they are about. Secrets show up in the recordings in a replaced
 * form, and expectations are written against that form.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "LogCentral/Logger.h"
#include "TestSupport/LocalService.h"
#include "VexloApiUser/TokenHelper.h"
#include "VexloApiUser/UserClient.h"
#include "VexloHttpFetcher/URLSession.h"
#include "support/AwaitOutcome.h"
#include "support/FormBody.h"
#include "support/PageScripts.h"
#include "support/RecordingSink.h"
#include "support/ScriptedWebAuthenticationSession.h"
#include "support/TestKeys.h"
#include "support/UserService.h"

namespace VexloApiUser {
namespace {

using nlohmann::json;
using testing::awaitOutcome;
using testing::header;
using TestSupport::kOtherRider;
using TestSupport::kOtherRiderPassword;
using TestSupport::kRider;
using TestSupport::kRiderPassword;

// Password sign-in, refresh, code exchange and the service account's own sign-in all post to this
// one path, so a test has to tell them apart by form fields or by order.
constexpr const char* kTokenPath = "/auth/realms/vexlo/protocol/openid-connect/token";

// A request recorded without a body is read as an empty form.
json formOf(const json& request)
{
    return testing::formFields(request.value("body", std::string()));
}

std::shared_ptr<LogCentral::testing::RecordingSink> logLines()
{
    // The static initialiser registers the sink once, however many tests ask for it. Registering
    // it per test would record lines several times. Its messages pile up over the whole run, which
    // is why readers remember a starting size.
    static const auto sink = [] {
        auto recording = std::make_shared<LogCentral::testing::RecordingSink>(UserClient::logIdentifier);
        LogCentral::Logger::addLogging(recording);
        LogCentral::Logger::enableBundleIdentifier(UserClient::logIdentifier);
        LogCentral::Logger::enableLevel(LogCentral::LogLevel::info);
        LogCentral::Logger::enableLevel(LogCentral::LogLevel::error);
        return recording;
    }();
    return sink;
}

class UserClientServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)logLines();
        service().clearFaults();
        service().clearRecorded();
    }
    // Faults are cleared here too, because a failed assertion can leave a test early with its
    // fault still set on the shared service.
    void TearDown() override { service().clearFaults(); }

    static testing::LocalService& service() { return testing::userService(); }

    json requestsTo(std::string_view path) const
    {
        // Matches keep the order in which the service recorded them. With no match the result is
        // an empty array, on which at(0) throws, so a request that was never made fails the test.
        json found = json::array();
        for (const auto& request : service().recorded()) {
            if (request.at("path") == path) {
                found.push_back(request);
            }
        }
        return found;
    }

    LoginDataDTO signIn(const char* user = kRider, const char* password = kRiderPassword)
    {
        const auto outcome = awaitOutcome(m_client.loginUser(user, password));
        // The streamed text is evaluated only when the expectation fails, and then there is an
        // error to read. After such a failure the helper still returns, with an empty record, and
        // the caller goes on.
        EXPECT_FALSE(outcome.error) << outcome.error->localizedDescription();
        return outcome.values.empty() ? LoginDataDTO{} : outcome.values.front();
    }

    // This must stay above m_client: members are initialised in the order of declaration, and the
    // client below is built from this pointer.
    std::shared_ptr<const VexloHttpFetcher::Client> m_http =
        std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>());
    UserClient m_client{m_http, ServiceAccount{testing::kServiceAccount, testing::kServicePassword}, "com.Vexlo.Test"};
};

TEST_F(UserClientServiceTest, PasswordSignInDeliversVerifiedTokens)
{
    const auto tokens = signIn();
    EXPECT_EQ(TokenHelper::isValid(tokens.accessToken), true);
    EXPECT_EQ(TokenHelper::extractUsername(tokens.accessToken).value(), kRider);
    EXPECT_GT(tokens.expiresIn, 0);

    const auto requests = requestsTo(kTokenPath);
    ASSERT_EQ(requests.size(), 1U);
    // The whole form is compared, so an additional field fails as much as a missing one. The app
    // names itself by client_id alone, and no Authorization header goes along.
    EXPECT_EQ(formOf(requests[0]), (json{{"grant_type", "password"},
                                         {"client_id", "vexlo-fitness"},
                                         {"scope", "offline_access"},
                                         {"username", "rider%40vexlo.test"},
                                         {"password", "[redacted]"}}));
    EXPECT_FALSE(header(requests[0], "Authorization"));
    EXPECT_EQ(header(requests[0], "Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(UserClientServiceTest, WrongPasswordIsTheServersInvalidGrant)
{
    const auto outcome = awaitOutcome(m_client.loginUser(kRider, "not-the-password"));
    ASSERT_TRUE(outcome.error);
    // The HTTP error keeps the status and the JSON body, so a caller can read the server's own
    // error code from it.
    const auto* http = outcome.error->as<VexloHttpFetcher::HTTPError>();
    ASSERT_NE(http, nullptr) << outcome.error->localizedDescription();
    EXPECT_EQ(http->statusCode(), 401);
    EXPECT_EQ(http->jsonData().value("error", ""), "invalid_grant");
    EXPECT_TRUE(outcome.values.empty());
}

TEST_F(UserClientServiceTest, BadTokenRepliesAreTypedErrors)
{
    struct Case {
        json fault;
        std::function<bool(const Error&)> expected;
    };
    const auto isDecoding = [](const Error& e) { return e.as<VexloHttpFetcher::DecodingError>() != nullptr; };
    const auto isRejected = [](const Error& e) {
        return e.as<TokenError>() && *e.as<TokenError>() == TokenError::signatureRejected();
    };
    const auto isMalformed = [](const Error& e) {
        return e.as<TokenError>() && e.as<TokenError>()->kind == TokenError::Kind::malformedToken;
    };
    // The rows follow the path of a reply. The first three fail while it is decoded: no refresh
    // token, a number in place of a string, and broken JSON. The last two decode and fail in the
    // token check, one for having two segments and one for being signed by another key.
    const Case cases[] = {
        {{{"status", 200}, {"body", {{"access_token", "a.b.c"}}}}, isDecoding},
        {{{"status", 200}, {"body", {{"access_token", 5}, {"refresh_token", "r"}}}}, isDecoding},
        {{{"malformedJson", true}}, isDecoding},
        {{{"status", 200}, {"body", {{"access_token", "two.segments"}, {"refresh_token", "r"}}}}, isMalformed},
        {{{"status", 200},
          {"body",
           {{"access_token", testing::TestKey::stranger().sign(testing::riderClaims())}, {"refresh_token", "r"}}}},
         isRejected},
    };
    for (const auto& c : cases) {
        auto fault = c.fault;
        fault["path"] = kTokenPath;
        // The previous row's fault goes first, otherwise it could answer in place of the new one.
        service().clearFaults();
        service().addFault(fault);
        const auto before = logLines()->messages().size();
        const auto outcome = awaitOutcome(m_client.loginUser(kRider, kRiderPassword));
        ASSERT_TRUE(outcome.error) << fault.dump();
        EXPECT_TRUE(c.expected(*outcome.error)) << fault.dump() << ": " << outcome.error->localizedDescription();
        EXPECT_TRUE(outcome.values.empty());
        // Only failures of the sign-in check are logged, as errors of "checkLoginData(obs:)".
        const auto lines = logLines()->messages();
        const bool checkFailure = outcome.error->as<TokenError>() != nullptr;
        std::size_t errorLines = 0;
        for (std::size_t i = before; i < lines.size(); ++i) {
            if (lines[i].level() == LogCentral::LogLevel::error) {
                ++errorLines;
                EXPECT_EQ(lines[i].function(), "checkLoginData(obs:)");
            }
        }
        // A token refused by the check leaves exactly one error line, and a reply that could not
        // be decoded leaves none.
        EXPECT_EQ(errorLines, checkFailure ? 1U : 0U) << fault.dump();
    }
}

TEST_F(UserClientServiceTest, CodeSignInThroughTheWebSessionUsesStateAndPkce)
{
    // The scheduler runs only when told to, which lets the test look at the moment between the
    // start of the session and its completion.
    Dispatch::VirtualTimeScheduler main;
    const auto request = m_client.login("google");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->redirectURI, "com.vexlo.test://oauth2Callback");

    // Plays one sign-in on the page and returns its code, or an empty string if no callback came
    // or the request found no code in it. The session is held in a local until the scheduler is
    // idle, and the callback writes into a local as well, so both outlive the completion.
    const auto signInOnce = [&](const AuthorizationRequest& authorization) -> std::string {
        std::optional<Foundation::Url> callback;
        auto factory =
            testing::ScriptedWebAuthenticationSession::factory(main, testing::signInOnPage(kRider, kRiderPassword));
        auto session = factory(authorization.url, authorization.callbackScheme(),
                               [&](std::optional<Foundation::Url> url, std::optional<WebAuthenticationSessionError>) {
                                   callback = std::move(url);
                               });
        EXPECT_TRUE(session->start());
        EXPECT_FALSE(callback) << "completes in a later turn";
        main.runUntilIdle();
        if (!callback) {
            return {};
        }
        return authorization.code(*callback).value_or("");
    };

    const auto code = signInOnce(*request);
    ASSERT_FALSE(code.empty());
    const auto page = requestsTo("/auth/realms/vexlo/protocol/openid-connect/auth");
    ASSERT_EQ(page.size(), 1U);
    const auto pageForm = formOf(page[0]);
    EXPECT_EQ(pageForm["code_challenge_method"], "S256");
    // The page is sent only the challenge computed from the verifier. The verifier itself follows
    // with the code exchange, where the service can compare the two.
    EXPECT_EQ(pageForm["code_challenge"], AuthorizationRequest::codeChallenge(request->codeVerifier));

    const auto outcome = awaitOutcome(m_client.loginWithCode(code, *request));
    ASSERT_FALSE(outcome.error) << outcome.error->localizedDescription();
    // Tokens from the web sign-in are issued to another client than the password sign-in's
    // "vexlo-fitness", and the token check has to accept both.
    EXPECT_EQ(TokenHelper::extractClient(outcome.values.at(0).accessToken).value(), "lumenfield-third-party");
    const auto exchange = requestsTo(kTokenPath);
    ASSERT_EQ(exchange.size(), 1U);
    EXPECT_EQ(formOf(exchange[0])["code_verifier"], TestSupport::recordedSecret(request->codeVerifier));

    // A second sign-in whose exchange sends another verifier is refused.
    auto second = m_client.login("google").value();
    EXPECT_NE(second.state, request->state);
    const auto secondCode = signInOnce(second);
    // The verifier is swapped after the page has received the challenge of the old one. The code
    // itself is genuine and unused, so the refusal comes from the mismatch alone.
    second.codeVerifier = AuthorizationRequest::makeCodeVerifier();
    const auto refused = awaitOutcome(m_client.loginWithCode(secondCode, second));
    ASSERT_TRUE(refused.error);
    ASSERT_NE(refused.error->as<VexloHttpFetcher::HTTPError>(), nullptr);
    EXPECT_EQ(refused.error->as<VexloHttpFetcher::HTTPError>()->jsonData().value("error", ""), "invalid_grant");
}

TEST_F(UserClientServiceTest, RefreshThenLogoutRevokesTheRefreshToken)
{
    const auto tokens = signIn();
    // Without this the sign-in's own token request would be the first one recorded, and the checks
    // below would look at the wrong form.
    service().clearRecorded();
    const auto refreshed = awaitOutcome(m_client.refreshToken("whoever", tokens.accessToken, tokens.refreshToken));
    ASSERT_FALSE(refreshed.error) << refreshed.error->localizedDescription();
    EXPECT_NE(refreshed.values.at(0).accessToken, tokens.accessToken);
    const auto refreshRequest = requestsTo(kTokenPath).at(0);
    // The user name and the access token are parameters of the call but are not part of the form,
    // which has just three fields.
    EXPECT_EQ(formOf(refreshRequest).size(), 3U);
    EXPECT_EQ(refreshRequest.at("body").get<std::string>().find("whoever"), std::string::npos);
    EXPECT_EQ(refreshRequest.at("body").get<std::string>().find(tokens.accessToken), std::string::npos);

    const auto out = awaitOutcome(m_client.logout(kRider, tokens.accessToken, tokens.refreshToken));
    ASSERT_FALSE(out.error) << out.error->localizedDescription();
    EXPECT_EQ(out.values.size(), 1U);
    const auto logout = requestsTo("/auth/realms/vexlo/protocol/openid-connect/logout").at(0);
    EXPECT_EQ(formOf(logout), (json{{"client_id", "vexlo-fitness"},
                                    {"refresh_token", TestSupport::recordedSecret(tokens.refreshToken)}}));
    EXPECT_EQ(header(logout, "Authorization"), "Bearer " + TestSupport::recordedSecret(tokens.accessToken));

    // The original refresh token is tried again after the logout. It was good for a refresh
    // before, so invalid_grant shows that the logout took effect on the service and not just in
    // the client.
    const auto revoked = awaitOutcome(m_client.refreshToken(kRider, tokens.accessToken, tokens.refreshToken));
    ASSERT_TRUE(revoked.error);
    ASSERT_NE(revoked.error->as<VexloHttpFetcher::HTTPError>(), nullptr);
    EXPECT_EQ(revoked.error->as<VexloHttpFetcher::HTTPError>()->jsonData().value("error", ""), "invalid_grant");
}

TEST_F(UserClientServiceTest, ProfileReadUpdateAndReadBack)
{
    // This test changes stored data, so it signs in as the other rider and leaves the profile of
    // the default one alone.
    const auto tokens = signIn(kOtherRider, kOtherRiderPassword);
    const auto profile = awaitOutcome(m_client.getUserProfile(kOtherRider, tokens.accessToken, std::nullopt));
    ASSERT_FALSE(profile.error) << profile.error->localizedDescription();
    EXPECT_EQ(profile.values.at(0).username, kOtherRider);

    auto changed = profile.values.at(0);
    changed.weight = 71;
    changed.hoursTraining = UserDTO::HoursTraining::from3To5Hours;
    const auto updated = awaitOutcome(
        m_client.updateUser(kOtherRider, tokens.accessToken, "never-sent", changed.dictionaryRepresentation()));
    ASSERT_FALSE(updated.error) << updated.error->localizedDescription();
    EXPECT_EQ(updated.values.at(0).weight, 71);

    service().clearRecorded();
    // The update holds a single field. Its key "hrMax" comes back as fcMax, and the weight of 71
    // from the earlier update must survive, so fields left out are not reset.
    const auto readBack =
        awaitOutcome(m_client.updateAndGetUser(kOtherRider, tokens.accessToken, "r", json{{"hrMax", 181}}));
    ASSERT_FALSE(readBack.error) << readBack.error->localizedDescription();
    EXPECT_EQ(readBack.values.at(0).fcMax, 181);
    EXPECT_EQ(readBack.values.at(0).weight, 71);
    auto requests = service().recorded();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0]["method"], "PUT");
    EXPECT_EQ(requests[1]["method"], "GET");
    EXPECT_EQ(requests[1]["path"], requests[0]["path"]);
    for (const auto& request : requests) {
        EXPECT_EQ(request.at("target").get<std::string>().find("never-sent"), std::string::npos);
    }

    service().clearRecorded();
    // The service refuses text as a weight. One recorded request means that the update was sent
    // and the read that normally follows it was not.
    const auto refused =
        awaitOutcome(m_client.updateAndGetUser(kOtherRider, tokens.accessToken, "r", json{{"weight", "heavy"}}));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(service().recorded().size(), 1U) << "no read after a refused update";
}

// The service account may send password resets and nothing else: the registration the client
// still offers is refused by the service, and a reset answers alike for a rider's address and
// an address without an account.
TEST_F(UserClientServiceTest, TheServiceAccountSendsRemindersAndMayNotRegister)
{
    // A random part makes the name new in each run, so the refusal cannot come from an account
    // that already exists.
    const std::string username = "registered-" + Foundation::Uuid::random().lowercasedString() + "@vexlo.test";
    const auto created = awaitOutcome(m_client.createUserWithusername(username, "secret-pass", "Ana", std::nullopt));
    ASSERT_TRUE(created.error);
    EXPECT_EQ(created.error->errorValue().code, 403) << created.error->localizedDescription();
    // The service account signed in, then its bearer went with the creation.
    EXPECT_EQ(formOf(requestsTo(kTokenPath).at(0))["username"], "service%40vexlo.test");
    const auto create = requestsTo("/users/").at(0);
    EXPECT_TRUE(header(create, "Authorization").value_or("").starts_with("Bearer [sha256:"));
    // The last argument was left empty and adds no key to the body, while origin and risksAccepted
    // are filled in by the client.
    EXPECT_EQ(json::parse(create.at("body").get<std::string>()), (json{{"origin", "MOBILE"},
                                                                       {"username", username},
                                                                       {"password", "[redacted]"},
                                                                       {"risksAccepted", true},
                                                                       {"firstName", "Ana"}}));
    EXPECT_TRUE(awaitOutcome(m_client.loginUser(username, "secret-pass")).error) << "no rider was made";

    for (const std::string& address : {std::string(kRider), "nobody-" + username}) {
        SCOPED_TRACE(address);
        // Clearing for each address makes the first token request below the service account's
        // sign-in for this very reminder.
        service().clearRecorded();
        const auto reminded = awaitOutcome(m_client.rememberPassword(address));
        ASSERT_FALSE(reminded.error) << reminded.error->localizedDescription();
        EXPECT_EQ(reminded.values.size(), 1U);
        EXPECT_EQ(formOf(requestsTo(kTokenPath).at(0))["username"], "service%40vexlo.test");
        const auto forgot = requestsTo("/users/" + address + "/forgot-password").at(0);
        EXPECT_TRUE(header(forgot, "Authorization").value_or("").starts_with("Bearer [sha256:"));
    }
}

TEST_F(UserClientServiceTest, WithoutAWorkingServiceAccountNothingIsSent)
{
    const UserClient unset(m_http);
    const UserClient emptyPassword(m_http, ServiceAccount{testing::kServiceAccount, ""});
    // A client without a service account and one with an empty password must behave alike: the
    // setting is checked before a connection is made, so these four calls leave the recordings
    // empty.
    for (const auto* client : {&unset, &emptyPassword}) {
        const auto reminder = awaitOutcome(client->rememberPassword(kRider));
        ASSERT_TRUE(reminder.error);
        EXPECT_EQ(reminder.error->as<ConfigurationError>()->setting, ConfigurationError::Setting::serviceAccount);
        EXPECT_EQ(reminder.error->localizedDescription(), "The service account is not configured");
        const auto created =
            awaitOutcome(client->createUserWithusername("x@vexlo.test", "secret-pass", std::nullopt, std::nullopt));
        ASSERT_TRUE(created.error);
        EXPECT_NE(created.error->as<ConfigurationError>(), nullptr);
    }
    EXPECT_TRUE(service().recorded().empty());

    // A password that is wrong but present passes that check, so the sign-in is sent and answered
    // with 401. The reminder needs the bearer from that sign-in and therefore never goes out.
    const UserClient wrong(m_http, ServiceAccount{testing::kServiceAccount, "wrong-password"});
    const auto reminder = awaitOutcome(wrong.rememberPassword(kRider));
    ASSERT_TRUE(reminder.error);
    EXPECT_EQ(reminder.error->errorValue().code, 401);
    EXPECT_TRUE(requestsTo("/users/rider@vexlo.test/forgot-password").empty());
}

TEST_F(UserClientServiceTest, LogLinesNameTheCallAndNeverCarrySecrets)
{
    // The sink still holds the lines of earlier tests, so only those from this index on belong to
    // the calls below.
    const auto before = logLines()->messages().size();
    const auto tokens = signIn();
    (void)awaitOutcome(m_client.refreshToken(kRider, tokens.accessToken, tokens.refreshToken));
    (void)awaitOutcome(m_client.rememberPassword(kRider));
    (void)awaitOutcome(m_client.loginUser(kRider, "wrong-password-123"));
    const auto lines = logLines()->messages();
    std::vector<std::pair<std::string, std::string>> seen;
    for (std::size_t i = before; i < lines.size(); ++i) {
        const auto& text = lines[i].text();
        seen.emplace_back(text, lines[i].function());
        for (const auto& secret : {tokens.accessToken, tokens.refreshToken, std::string(kRiderPassword),
                                   std::string("wrong-password-123"), std::string(testing::kServicePassword)}) {
            EXPECT_EQ(text.find(secret), std::string::npos) << text;
        }
    }
    // Four calls give five lines, because rememberPassword logs itself and then signs the service
    // account in through loginUser, which logs too. The last line belongs to the wrong password:
    // its refusal by the server adds no line of its own.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Call to loginUser request", "loginUser(user:password:)"},
        {"Call to refreshToken request", "refreshToken(username:accessToken:refreshToken:)"},
        {"Call to rememberPassword request", "rememberPassword(username:)"},
        {"Call to loginUser request", "loginUser(user:password:)"},
        {"Call to loginUser request", "loginUser(user:password:)"},
    };
    EXPECT_EQ(seen, expected);
}

} // namespace
} // namespace VexloApiUser
