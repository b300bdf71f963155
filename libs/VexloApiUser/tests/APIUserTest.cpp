/*
 * Checks the requests that APIUser builds, the decision whether to refresh a token, the identity
 * of error values, and the way AuthorizationRequest judges a callback address. No request is sent:
 * the tests build a case, call request() and compare the method, address, headers and body. The
 * base URLs come from process-wide defaults, which a global test environment fills before the
 * first test runs. One test later changes those defaults, so the others depend on the address
 * being kept once it has been read.
 */
#include <string>

#include <gtest/gtest.h>

#include "Foundation/UserDefaults.h"
#include "VexloApiUser/APIUser.h"
#include "VexloApiUser/AuthorizationRequest.h"
#include "VexloApiUser/ClientLoginUserType.h"
#include "support/FormBody.h"

namespace VexloApiUser {
namespace {

using nlohmann::json;

// Both base URLs for this process, installed before the first request reads them.
class BaseUrls : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The store becomes the standard one after both addresses are in it. The identity address
        // ends in a slash and the API address does not, yet the tests expect exactly one slash at
        // the join in both cases.
        auto defaults = Foundation::UserDefaults::makeInMemory();
        (void)defaults->set(APIUser::identityBaseURLKey, std::string("https://id.vexlo.test/"));
        (void)defaults->set(APIUser::userApiBaseURLKey, std::string("https://api.vexlo.test"));
        Foundation::UserDefaults::setStandard(defaults);
    }
};
// GoogleTest takes ownership of the environment and deletes it, so the bare new has no matching
// delete here. The variable exists to make the registration run during static initialisation,
// ahead of the tests.
[[maybe_unused]] const auto* const kBaseUrls = ::testing::AddGlobalTestEnvironment(new BaseUrls);

json formOf(const VexloHttpFetcher::URLRequest& request)
{
    // A request without a body is treated as one with an empty text, so the helper does not
    // dereference an empty optional.
    return testing::formFields(request.httpBody.value_or(""));
}

TEST(APIUserTest, TokenEndpointRequests)
{
    const auto login = APIUser(APIUser::LoginUser{"rider@vexlo.test", "p&ss=word"}).request().value();
    EXPECT_EQ(login.httpMethod, "POST");
    EXPECT_EQ(login.url.absoluteString(), "https://id.vexlo.test/auth/realms/vexlo/protocol/openid-connect/token");
    // The field values are compared in their encoded form. Without the encoding, "p&ss=word" would
    // split into two fields, password=p and ss=word.
    EXPECT_EQ(formOf(login), (json{{"grant_type", "password"},
                                   {"client_id", "vexlo-fitness"},
                                   {"scope", "offline_access"},
                                   {"username", "rider%40vexlo.test"},
                                   {"password", "p%26ss%3Dword"}}));
    // Signing in happens before there is an access token, so the header must be absent.
    EXPECT_FALSE(login.value("Authorization"));

    const auto refresh = APIUser(APIUser::RefreshToken{"ACCESS", "REFRESH"}).request().value();
    EXPECT_EQ(formOf(refresh),
              (json{{"grant_type", "refresh_token"}, {"client_id", "vexlo-fitness"}, {"refresh_token", "REFRESH"}}));
    // The access token is given to the case but must not reach the body, under any field name.
    EXPECT_EQ(refresh.httpBody->find("ACCESS"), std::string::npos);

    const auto logout = APIUser(APIUser::Logout{"rider@vexlo.test", "ACCESS", "REFRESH"}).request().value();
    EXPECT_EQ(logout.url.absoluteString(), "https://id.vexlo.test/auth/realms/vexlo/protocol/openid-connect/logout");
    // Logout splits its values: the refresh token goes into the form and the access token into the
    // header. The user name is in neither.
    EXPECT_EQ(formOf(logout), (json{{"client_id", "vexlo-fitness"}, {"refresh_token", "REFRESH"}}));
    EXPECT_EQ(logout.value("Authorization"), "Bearer ACCESS");
    EXPECT_EQ(logout.value("Content-type"), "application/x-www-form-urlencoded");

    const auto code =
        APIUser(APIUser::LoginWithCode{"C0DE", "com.vexlo.app://oauth2Callback", "VERIFIER"}).request().value();
    // formOf returns a temporary that is not const, so a missing field reads as null and fails the
    // comparison instead of throwing. The code login uses a different client_id from the password
    // login above.
    EXPECT_EQ(formOf(code)["code_verifier"], "VERIFIER");
    EXPECT_EQ(formOf(code)["client_id"], "lumenfield-third-party");
    EXPECT_EQ(formOf(code)["redirect_uri"], "com.vexlo.app%3A%2F%2Foauth2Callback");
}

TEST(APIUserTest, AuthorizationPageCarriesStateAndChallenge)
{
    // The mixed case is deliberate input: redirectURI has to turn "com.Vexlo.App" into the
    // lower-case scheme expected below.
    const auto page =
        APIUser(APIUser::LoginSocial{"google", APIUser::redirectURI("com.Vexlo.App"), "ST", "CH"}).request().value();
    EXPECT_EQ(page.httpMethod, "GET");
    EXPECT_FALSE(page.httpBody);
    json query = json::object();
    for (const auto& item : page.url.queryItems()) {
        // A parameter without a value is stored as an empty text. Collecting everything into one
        // object makes the comparison fail on a missing parameter as well as on an extra one.
        query[item.name] = item.value.value_or("");
    }
    EXPECT_EQ(query, (json{{"response_type", "code"},
                           {"client_id", "lumenfield-third-party"},
                           {"login", "true"},
                           {"redirect_uri", "com.vexlo.app://oauth2Callback"},
                           {"scope", "openid"},
                           {"kc_idp_hint", "google"},
                           {"state", "ST"},
                           {"code_challenge", "CH"},
                           {"code_challenge_method", "S256"}}));
    // An empty identifier falls back to a fixed scheme, so the result still has one.
    EXPECT_EQ(APIUser::redirectURI(""), "com.vexlo.vexlodezedoz://oauth2Callback");
}

TEST(APIUserTest, UserApiRequests)
{
    const auto profile = APIUser(APIUser::GetUserProfile{"a b/../c?d", "TOKEN"}).request().value();
    EXPECT_EQ(profile.httpMethod, "GET");
    // The user name has to stay a single path segment. Its slashes become %2F and its question
    // mark %3F, so "a b/../c?d" can neither move up a directory nor start a query.
    EXPECT_EQ(profile.url.percentEncodedPath(), "/users/a%20b%2F..%2Fc%3Fd");
    EXPECT_EQ(profile.value("Authorization"), "Bearer TOKEN");
    EXPECT_EQ(profile.value("Accept"), "application/json");

    const auto minimal =
        APIUser(APIUser::CreateUser{"new@vexlo.test", "pw", std::nullopt, std::nullopt, "SERVICE"}).request().value();
    EXPECT_EQ(minimal.url.absoluteString(), "https://api.vexlo.test/users/");
    // Names that are not given are left out instead of being sent as null, which leaves four
    // members. The body is parsed first, so the order of its members does not matter.
    EXPECT_EQ(
        json::parse(*minimal.httpBody),
        (json{{"origin", "MOBILE"}, {"username", "new@vexlo.test"}, {"password", "pw"}, {"risksAccepted", true}}));
    EXPECT_EQ(minimal.value("Content-type"), "application/json; charset=UTF-8");
    const auto named = APIUser(APIUser::CreateUser{"n@v.test", "pw", "Ana", "Ribera", "S"}).request().value();
    // The four members of the minimal request plus the two names make six.
    EXPECT_EQ(json::parse(*named.httpBody).size(), 6U);

    const auto update = APIUser(APIUser::UpdateUser{"rider@vexlo.test", "TOKEN", json::object()}).request().value();
    EXPECT_EQ(update.httpMethod, "PUT");
    // An empty update still sends the body {}, not a request without a body.
    EXPECT_EQ(json::parse(*update.httpBody), json::object());

    const auto forgot = APIUser(APIUser::SendForgotPassword{"rider@vexlo.test", "SERVICE"}).request().value();
    EXPECT_EQ(forgot.httpMethod, "POST");
    // The at sign stays as it is in a path, whereas the login form sends it as %40.
    EXPECT_EQ(forgot.url.percentEncodedPath(), "/users/rider@vexlo.test/forgot-password");
    EXPECT_FALSE(forgot.httpBody);
    // Accepts both an address without a query and one with an empty query.
    EXPECT_EQ(forgot.url.query().value_or(""), "");
}

TEST(APIUserTest, BaseUrlIsKeptForTheProcess)
{
    // This read has to come before the change below. It fixes the address even when this test runs
    // alone; otherwise the new value could be the first one read.
    ASSERT_EQ(APIUser::userApiBaseURL(), "https://api.vexlo.test");
    (void)Foundation::UserDefaults::standard()->set(APIUser::userApiBaseURLKey,
                                                    std::string("https://other.vexlo.test"));
    EXPECT_EQ(APIUser(APIUser::GetUserProfile{"x", "t"}).request()->url.host(), "api.vexlo.test");
}

TEST(CheckToRefreshTokenTest, OnlyAuthorisationStatusesWithARefreshToken)
{
    using VexloHttpFetcher::HTTPError;
    const auto status = [](int code) { return Error(HTTPError::fromResponse(code, "{}")); };
    EXPECT_TRUE(ClientLoginUserType::checkToRefreshToken("r", status(401)));
    EXPECT_TRUE(ClientLoginUserType::checkToRefreshToken("r", status(402)));
    // Without a refresh token the answer is no, even for a status that would otherwise qualify.
    EXPECT_FALSE(ClientLoginUserType::checkToRefreshToken(std::nullopt, status(401)));
    EXPECT_FALSE(ClientLoginUserType::checkToRefreshToken("r", status(400)));
    EXPECT_FALSE(ClientLoginUserType::checkToRefreshToken("r", status(404)));
    // The error need not be an HTTPError: a plain error value with code 403 also qualifies,
    // although its domain is a different one.
    EXPECT_TRUE(ClientLoginUserType::checkToRefreshToken(
        "r", VexloHttpFetcher::ErrorValue{"NSURLErrorDomain", 403, json::object()}));
    EXPECT_FALSE(ClientLoginUserType::checkToRefreshToken("r", Error(TokenError::signatureRejected())));
}

TEST(UserClientErrorsTest, CasesCompareAndReportTheirPosition)
{
    EXPECT_EQ(ClientErrors::userNoLogged, ClientErrors::userNoLogged);
    EXPECT_NE(TokenHelperError::errorVerifyKey, TokenHelperError::errorSecretData);
    // Pins the numeric code as well as the name, so a change that shifts the codes shows up here.
    EXPECT_EQ(errorValue(TokenHelperError::errorpbpublicNotFound).code, 3);
    EXPECT_EQ(errorValue(TokenHelperError::errorpbpublicNotFound).domain, "TokenHelperError");
    EXPECT_EQ(Error(ErrorAuth::PemFileNotFound), Error(ErrorAuth::PemFileNotFound));
    EXPECT_EQ(Error(ErrorAuth::ErrorCodeTokenNotFound).errorValue().code, 2);
    // Equal values must have equal hashes, or lookups in unordered containers would miss them.
    EXPECT_EQ(std::hash<ClientErrors>{}(ClientErrors::userNoLogged),
              std::hash<ClientErrors>{}(ClientErrors::userNoLogged));
}

TEST(AuthorizationRequestTest, CallbackNeedsTheRequestsStateAndAddress)
{
    const AuthorizationRequest request{Foundation::Url::parse("https://id.vexlo.test/auth").value(), "S7",
                                       AuthorizationRequest::makeCodeVerifier(), "com.vexlo.app://oauth2Callback"};
    using Kind = AuthorizationCallbackError::Kind;
    const auto parse = [&](const char* text) { return request.code(Foundation::Url::parse(text).value()); };
    EXPECT_EQ(parse("com.vexlo.app://oauth2Callback?code=C1&state=S7").value(), "C1");
    // The parameters may come in any order, and a code with the right state wins even when an
    // error parameter is also present.
    EXPECT_EQ(parse("com.vexlo.app://oauth2Callback?state=S7&code=C1&error=x").value(), "C1");
    EXPECT_EQ(parse("com.vexlo.app://oauth2Callback?code=C1&state=S8").error().kind, Kind::stateMismatch);
    EXPECT_EQ(parse("com.vexlo.app://oauth2Callback?code=C1").error().kind, Kind::stateMissing);
    // A bare "state" without an equals sign has no value and counts as missing, not as a mismatch.
    EXPECT_EQ(parse("com.vexlo.app://oauth2Callback?code=C1&state").error().kind, Kind::stateMissing);
    // A denial keeps the server's own text, so the whole error is compared here and not just its
    // kind.
    EXPECT_EQ(parse("com.vexlo.app://oauth2Callback?state=S7&error=access_denied").error(),
              (AuthorizationCallbackError{Kind::denied, "access_denied"}));
    EXPECT_EQ(parse("com.vexlo.app://oauth2Callback?state=S7").error().kind, Kind::codeMissing);
    // The code and the state are both right and the scheme alone differs, so this shows that the
    // address is checked too.
    EXPECT_EQ(parse("evil.app://oauth2Callback?code=C1&state=S7").error().kind, Kind::wrongAddress);
    EXPECT_EQ(request.callbackScheme(), "com.vexlo.app");
}

TEST(AuthorizationRequestTest, PkceValues)
{
    // RFC 7636, appendix B.
    EXPECT_EQ(AuthorizationRequest::codeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    const auto verifier = AuthorizationRequest::makeCodeVerifier();
    // 43 characters is the shortest verifier that PKCE allows.
    EXPECT_EQ(verifier.size(), 43U);
    // Two calls must differ, which rules out a constant or cached value.
    EXPECT_NE(verifier, AuthorizationRequest::makeCodeVerifier());
    EXPECT_NE(AuthorizationRequest::makeState(), AuthorizationRequest::makeState());
}

} // namespace
} // namespace VexloApiUser
